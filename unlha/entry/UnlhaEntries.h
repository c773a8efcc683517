// The four C entries of the archiver library libunlha32.so, as the program
// binds them at run time. The library includes this header too, so that both
// sides agree on every signature and every return code. Text crosses the
// boundary in UTF-8.
#pragma once

#include "unlha/archiver/ReturnCode.h"

extern "C" {

// Runs one command line; writes up to `size` bytes of text into `output`
// (always NUL-terminated when size > 0). Returns a `ravolk::unlha::ReturnCode`.
typedef int (*UnlhaEntry)(void* hwnd, const char* cmdLine, char* output, unsigned int size);
// Not 0 while a call of Unlha is in progress.
typedef int (*UnlhaGetRunningEntry)(void);
typedef unsigned short (*UnlhaGetVersionEntry)(void);
typedef int (*UnlhaSetBackGroundModeEntry)(int flag);

}

namespace ravolk {

inline constexpr const char* kUnlhaLibraryFile = "libunlha32.so";
inline constexpr const char* kUnlhaSymbol = "Unlha";
inline constexpr const char* kUnlhaGetRunningSymbol = "UnlhaGetRunning";
inline constexpr const char* kUnlhaGetVersionSymbol = "UnlhaGetVersion";
inline constexpr const char* kUnlhaSetBackGroundModeSymbol = "UnlhaSetBackGroundMode";

}  // namespace ravolk
