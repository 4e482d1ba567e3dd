#pragma once

#include "events/Sequencer.h"
