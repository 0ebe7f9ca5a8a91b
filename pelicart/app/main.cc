// pelicart: the desktop quote client. The application home is $PELICART_HOME, else
// $XDG_DATA_HOME/pelicart; a new home gets the shipped Config/ files.
#include <QApplication>
#include <QFontDatabase>
#include <filesystem>

#include "pelicart_app.h"
#include "platform/home.h"

namespace {
// The shipped files: $PELICART_SHARE, else the source tree's share/ (development builds), else
// <prefix>/share/pelicart beside the program.
std::string ShareDir(const char* argv0) {
  if (const char* env = std::getenv("PELICART_SHARE"); env && *env) return env;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path installed = fs::path(argv0).parent_path() / ".." / "share" / "pelicart";
  if (fs::is_directory(installed / "Config", ec)) return installed.string();
  return PELICART_SHARE_DIR;
}

// Copies the shipped Config/ files the home does not have yet.
void SeedConfig(const std::string& share) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path from = fs::path(share) / "Config";
  const fs::path to = platform::AppPath("Config");
  fs::create_directories(to, ec);
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path target = to / it->path().filename();
    if (!fs::exists(target, ec)) fs::copy_file(it->path(), target, ec);
  }
}
}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  qt.setApplicationName("pelicart");
  SeedConfig(ShareDir(argv[0]));
  for (const QString& family : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")}) {
    if (QFontDatabase::families().contains(family)) {
      QFont font(family);
      font.setPointSize(10);
      qt.setFont(font);
      break;
    }
  }
  PelicartApp app(qt);
  return app.Run();
}
