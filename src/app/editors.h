#pragma once

#include "app/editorfactories.h"

// Every editor window the program has, by objectName.
EditorFactories allEditors();
