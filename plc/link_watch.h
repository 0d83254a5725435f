// Whether the PLC is answering, for the installation's log: the link counts
// as lost after a run of transactions without a clean reply, and as back at
// the next clean one. Each change is logged once, the loss with the ring of
// the last frames.
#pragma once

namespace dp::plc {

inline constexpr int kLostAfterFailures = 5;

// Called after every transaction with whether its reply was one clean frame.
void WatchLink(bool cleanReply);
// True while the link counts as lost.
bool LinkLost();
void ResetLinkWatch();

}  // namespace dp::plc
