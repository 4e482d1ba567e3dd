#pragma once

#include "platform/log/Log.h"
#include "state/GameData.h"
