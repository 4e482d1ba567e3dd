#pragma once

#include <SDL.h>
#include "platform/Engine.h"
