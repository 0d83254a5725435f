// The station's stored files as scenario lines set them up and inspect them:
// parameter records written by the program's own writing convention, fixture
// copies, files cut short or grown, deleted or filled with garbage, the
// demonstration installation, and the expectations on files and records.
// Every path is a Windows path and goes through the program's path mapping;
// a path the mapping refuses is an error naming it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "script/command.h"
#include "script/evaluate.h"

namespace dp::script {

// Runs a `param` or `file` line on the installed roots; fixture names are
// taken relative to dir. False with error set.
bool RunStoredFileCommand(const Command& c, const std::filesystem::path& dir, std::string& error);

// Writes the demonstration installation (data files and caption files) on the
// installed roots, in a process of its own as the service command does, so
// the program's buffers and tables stay as at its first start.
bool InstallDemo(std::string& error);

// True for the expectations on files and records (they need the roots, not
// a running program).
bool IsStoredFileExpectation(const Expectation& e);
// file PATH exists|missing, file PATH size OP N, param F R OP VALUE. Reads
// only: nothing is created or filled.
Outcome EvaluateStoredFile(const Expectation& e);

// n pseudo-random bytes from seed: the 64-bit outputs of SplitMix64, each
// written least significant byte first. The same on every machine, so a
// scenario's garbage file is always the same file.
std::string GarbageBytes(size_t n, uint64_t seed);

}  // namespace dp::script
