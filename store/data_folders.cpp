// Creates the folders the stored data lives in.
#include "core/paths.h"
#include "store/data_folders.h"

namespace dp {

void CreateDataFolders() {
  for (const char* folder :
       {"c:\\kortexe", "c:\\kortexe\\QXDAT", "c:\\kortexe\\data", "c:\\kortexe\\vbpp",
        "c:\\kortexe\\plc", "c:\\KORT09", "c:\\KORT09\\data"})
    MakeDir(folder);
}

}  // namespace dp
