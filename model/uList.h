#pragma once
// Unit uList: watched-file entries, the entry list and the current-entry manager.
#include "model/TailFile.h"
#include "model/TailFileList.h"
