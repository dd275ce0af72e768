#pragma once
#include <string>
#include <vector>

class QWidget;

// What the user was refused when the desktop had no application for files of the output list,
// or no file manager for the output folder.
enum class OpenFailure { Open, Properties, Folder };

// Logs each file (or the folder) that nothing could show and tells the user in one alert over
// parent, naming them (titles and paths in the same order; a folder is named by its path).
void tellOpenFailure(OpenFailure failure, const std::vector<std::string>& titles, const std::vector<std::string>& paths,
                     QWidget* parent);
