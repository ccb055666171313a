#pragma once

#include "core/editorfactories.h"

// Every editor window the program has, by objectName.
EditorFactories allEditors();
