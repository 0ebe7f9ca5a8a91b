// What the quote views share: the frame they live in, work off the GUI thread, the stocks the
// open views show, the list's font and the unit texts.
#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "quotes/core/font_file.h"

class CWendSock;

namespace pelicart {
class CMainFrame;
}

namespace pelicart::quotes {

// The main frame the widget lives in, or null (a view on its own, as in tests).
CMainFrame* FrameOf(const QWidget* widget);
// The frame's session, or null.
CWendSock* SessionOf(const QWidget* widget);

// Runs work on a pool thread and done(result) on the receiver's thread, unless the receiver is
// gone by then. The GUI thread never waits on the network.
template <typename Result>
void RunAsync(QObject* receiver, std::function<Result()> work, std::function<void(Result)> done) {
  QPointer<QObject> guard(receiver);
  QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
    Result result = work();
    QObject* target = guard.data();
    if (!target) return;
    QMetaObject::invokeMethod(
        target,
        [guard, done = std::move(done), result = std::move(result)]() mutable {
          if (guard) done(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

// Renews the feed's subscription from the stocks of every open quote view and the self groups
// (off the GUI thread). A 2008 result asks the frame to handle the lost session.
void RenewSubscription(QWidget* from);

// The quote list's font (Config/PriceField.fnt, else the default face at 10 points).
QFont ListFont();
// The script variant stored with the list's font (simplified when there is no file).
FontScript ListFontScript();
// Writes the font and its script variant; the other stored values of the file are kept.
bool SaveListFont(const QFont& font, FontScript script);

// A formatter colour (0xRRGGBB) as a QColor.
inline QColor ToColor(uint32_t rgb) { return QColor::fromRgb(0xFF000000u | rgb); }

// Text of the views' Language.ini sections.
QString ViewText(const char* section, const char* key, const char* fallback);

}  // namespace pelicart::quotes
