#pragma once

#include "state/Store.h"
#include "events/EventController.h"
