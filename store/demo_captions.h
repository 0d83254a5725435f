// Caption files of the demonstration installation: language 1 in English for
// operators, language 2 with the windows' built-in Traditional Chinese
// captions, language 3 left blank; record 1000 of the language 1 file starts
// the station in language 2.
#pragma once

namespace dp::store {

// Writes "c:\kortexe\vbpp\adccm1.qx" .. "adccm3.qx" on the installed roots,
// each only when it does not exist yet, so an operator's own texts survive.
void WriteDemoCaptionFiles();

}  // namespace dp::store
