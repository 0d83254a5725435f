// The station's data files besides the parameter records: solution records,
// dye catalogues, the strength file and the time logs.
#pragma once

#include "store/dye_catalogue.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/strength_file.h"
#include "store/time_log.h"
