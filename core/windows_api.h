// The Win32 API, as every Windows-only file of the editor includes it: without the min and
// max macros and without the rarely used parts of <windows.h>.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
