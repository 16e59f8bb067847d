// The qbk commands, each defined in the file of its area.
#pragma once

#include "cli.h"

namespace qbk {

extern const Command kInfoCommand;     // cmd_info.cpp
extern const Command kSetCommand;      // cmd_info.cpp
extern const Command kWrapCommand;     // cmd_single.cpp
extern const Command kUnwrapCommand;   // cmd_single.cpp
extern const Command kDeviceCommand;   // cmd_device.cpp
extern const Command kTextCommand;     // cmd_make.cpp
extern const Command kPicturesCommand; // cmd_make.cpp
extern const Command kExtractCommand;  // cmd_extract.cpp
extern const Command kIndexCommand;    // cmd_extract.cpp
extern const Command kExportCommand;   // cmd_export.cpp

}  // namespace qbk
