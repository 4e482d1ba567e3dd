#pragma once

#include <GL/gl.h>
#include "ui/UIController.h"
