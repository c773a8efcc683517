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

// Optional entry of ours, beside the four: a callback for the calls of Unlha
// that follow (null: none). While an add or update reads its files, the
// library calls it with the member being read (UTF-8), the bytes read so far
// and the bytes to read, at most about ten times a second and never from two
// threads at once. A non-zero answer asks the library to stop: the call then
// returns kStoppedOnRequest and the old archive is left as it was. Returns 1.
typedef int (*UnlhaProgressCallback)(void* context, const char* memberName,
                                     unsigned long long bytesDone, unsigned long long bytesToDo);
typedef int (*UnlhaSetProgressEntry)(UnlhaProgressCallback callback, void* context);

// Optional entry of ours: the calls of Unlha expected next, in their order;
// for each, its command line and the folder that will be current when it
// runs (UTF-8, drive or host paths). While calls run, threads that would
// otherwise wait may read and compress the files of the expected ones into
// memory, and make the next call's empty temporary archive (no member is
// written ahead); each call still walks its folder at its own turn and
// reads again every file that is not exactly as it was read. A call no
// longer listed has its work dropped and its temporary archive removed;
// count 0 drops everything, as does a call that ends with no room or a
// read-only destination. Returns 1.
typedef int (*UnlhaExpectCallsEntry)(const char* const* commandLines, const char* const* folders,
                                     unsigned int count);

}

namespace ravolk {

inline constexpr const char* kUnlhaLibraryFile = "libunlha32.so";
inline constexpr const char* kUnlhaSymbol = "Unlha";
inline constexpr const char* kUnlhaGetRunningSymbol = "UnlhaGetRunning";
inline constexpr const char* kUnlhaGetVersionSymbol = "UnlhaGetVersion";
inline constexpr const char* kUnlhaSetBackGroundModeSymbol = "UnlhaSetBackGroundMode";
inline constexpr const char* kUnlhaSetProgressSymbol = "UnlhaSetProgress";
inline constexpr const char* kUnlhaExpectCallsSymbol = "UnlhaExpectCalls";

}  // namespace ravolk
