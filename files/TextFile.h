// Code page 932 text files with CR LF after every line, as the program's job
// lists and logs are written.
#pragma once

#include <string>
#include <vector>

#include "files/FileResult.h"

namespace ravolk {

// The lines joined, each followed by CR LF (the last one too). UTF-8.
std::string Lines_Join(const std::vector<std::string>& lines);

// Splits text into lines at CR LF (a bare LF or CR also ends a line, for files
// edited by hand). A last line without a line end is a line too; the text
// after the last line end is no line when it is empty.
std::vector<std::string> Lines_Split(const std::string& text);

// Host path of a Windows path (C:\x) or a host absolute path (/x); empty when
// no drive covers it.
std::string TextFile_HostPath(const std::string& path);

// True when the path names an existing entry that is not a folder.
bool TextFile_Exists(const std::string& path);

// The lines in code page 932 (each followed by CR LF); NotEncodable, naming
// the character, when code page 932 cannot hold one.
FileResult TextFile_Encode(const std::vector<std::string>& lines, std::string& bytes);

// The same for text that is never read back: a character code page 932
// cannot hold is written as '?'.
std::string TextFile_EncodeReplacing(const std::vector<std::string>& lines);

// Writes the lines in code page 932 through a temporary file in the same
// folder that then replaces the target, so a failure leaves an existing file
// as it was. Fails before writing anything when a line cannot be encoded.
FileResult TextFile_Write(const std::string& path, const std::vector<std::string>& lines);
// The same for bytes already encoded.
FileResult TextFile_WriteBytes(const std::string& path, const std::string& bytes);

// Reads a code page 932 file into UTF-8 lines.
FileResult TextFile_Read(const std::string& path, std::vector<std::string>& lines);

}  // namespace ravolk
