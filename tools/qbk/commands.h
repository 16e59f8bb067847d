// The qbk commands, each defined in the file of its area.
#pragma once

#include "cli.h"

namespace qbk {

extern const Command kInfoCommand;     // cmd_info.cpp
extern const Command kSetCommand;      // cmd_info.cpp
extern const Command kWrapCommand;     // cmd_single.cpp
extern const Command kUnwrapCommand;   // cmd_single.cpp
extern const Command kDeviceCommand;   // cmd_device.cpp

}  // namespace qbk
