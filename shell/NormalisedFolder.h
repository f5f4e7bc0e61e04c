#pragma once
// normalised_folder: a folder name as the content paths are built from it:
// back slashes turned forward and trailing slashes removed ("C:\data\" ->
// "C:/data", "/" -> "").

#include <string>

namespace tlw {

inline std::string normalised_folder(std::string folder)
{
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace tlw
