// The folders the stored data lives in, for tools that work on a root where
// the program has not yet started (the main window creates the full tree).
#pragma once

namespace dp {

// Creates "c:\kortexe", "c:\kortexe\QXDAT", "c:\kortexe\data",
// "c:\kortexe\vbpp", "c:\kortexe\plc", "c:\KORT09" and "c:\KORT09\data" when
// missing.
void CreateDataFolders();

}  // namespace dp
