#pragma once

#include "platform/Engine.h"
