/*
 * Runs the ffmpeg tool as a child process with an argument list and reports whether it succeeded.
 * No shell is involved, so paths with spaces or quotes need no escaping.
 */
#include "support/MediaFiles.h"

#include <QProcess>
#include <QStringList>

namespace {

bool runFfmpeg(const QStringList& arguments) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
  // False also when ffmpeg could not be started or took over 60 seconds; QProcess then kills it on
  // destruction.
  return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

}  // namespace

bool makeTestMovie(const std::string& path, const std::string& lavfiSource, int frames) {
  return runFfmpeg({"-f", "lavfi", "-i", QString::fromStdString(lavfiSource), "-frames:v", QString::number(frames),
                    "-pix_fmt", "yuv420p", QString::fromStdString(path)});
}

bool extractFirstFrame(const std::string& moviePath, int width, int height, const std::string& pngPath) {
  return runFfmpeg({"-i", QString::fromStdString(moviePath), "-frames:v", "1", "-vf",
                    QString("scale=%1:%2:flags=area").arg(width).arg(height), QString::fromStdString(pngPath)});
}
