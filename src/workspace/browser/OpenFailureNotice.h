#pragma once
#include <string>
#include <vector>

class QWidget;

// What the user was refused when the desktop had no application for files of the output list.
enum class OpenFailure { Open, Properties };

// Logs each file that nothing could show and tells the user in one alert over parent, naming
// the files (titles and paths in the same order).
void tellOpenFailure(OpenFailure failure, const std::vector<std::string>& titles, const std::vector<std::string>& paths,
                     QWidget* parent);
