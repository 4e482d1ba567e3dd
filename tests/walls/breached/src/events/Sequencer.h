#pragma once

#include "ui/UIController.h"
#include "ui/ItemScript.h"
#include "../ui/MapScript.h"
