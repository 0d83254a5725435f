// The built-in captions as caption files: language 1 in English for
// operators, language 2 with the windows' built-in Traditional Chinese
// captions. A fresh installation gets them at its first start; the
// demonstration installation also has language 3, left blank. Record 1000 of
// the language 1 file starts the station in language 2.
#pragma once

#include <string>
#include <vector>

#include "store/demo_install.h"

namespace dp::store {

// What the first start did about the caption files of a fresh installation.
struct CaptionSupply {
  std::vector<std::string> written;  // the caption files written, as the station names them
  // Set when the caption code page cannot hold the Chinese captions: the
  // language 2 file then holds the English ones.
  bool englishForChinese = false;
};

// On a root that has no caption file of any language (1..12), writes the
// built-in captions as the files of languages 1 and 2; on any other root
// does nothing (an installation's own caption files, and a file the station
// creates blank as it reads it, stay as they are).
CaptionSupply SupplyCaptionFiles();

// Writes "c:\kortexe\vbpp\adccm1.qx" .. "adccm3.qx" on the installed roots,
// each only when it does not exist yet, so an operator's own texts survive.
std::vector<InstalledFile> WriteDemoCaptionFiles();

}  // namespace dp::store
