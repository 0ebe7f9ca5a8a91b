/*
 * Shared helpers for the quote views. They find the main frame and its session from any widget,
 * rebuild and send the frame's stock subscription, and load or save the quote list's font through
 * the font file.
 */
#include "quotes/quote_common.h"

#include <QApplication>

#include "quotes/core/font_file.h"
#include "quotes/core/subscription.h"
#include "shell/main_frame.h"
#include "shell/tr.h"
#include "shell/unit_view.h"

namespace pelicart::quotes {

CMainFrame* FrameOf(const QWidget* widget) {
  // The search starts at the widget's top-level window and climbs its parents, so a view in a
  // separate window parented to the frame still finds it.
  for (QWidget* w = widget ? widget->window() : nullptr; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<CMainFrame*>(w)) return frame;
  return nullptr;
}

CWendSock* SessionOf(const QWidget* widget) {
  CMainFrame* frame = FrameOf(widget);
  return frame ? frame->session() : nullptr;
}

void RenewSubscription(QWidget* from) {
  CMainFrame* frame = FrameOf(from);
  CWendSock* session = frame ? frame->session() : nullptr;
  if (!session) return;
  std::vector<std::string> shown, groups, others;
  // The stocks of every quote list and the current stock of every other view of the frame.
  for (CUnitView* view : frame->findChildren<CUnitView*>()) {
    // Views carrying this property count as quote lists and add all their stocks. Other views add
    // only a non-empty current stock.
    const QVariant listed = view->property("pelicart.stocks");
    if (listed.isValid()) {
      for (const QString& code : listed.toStringList()) shown.push_back(code.toStdString());
    } else if (!view->currentStock().isEmpty()) {
      others.push_back(view->currentStock().toStdString());
    }
  }
  for (const std::string& name : frame->selfGroups().names()) {
    std::vector<std::string> codes;
    // A group that cannot be read is skipped.
    if (frame->selfGroups().ReadGroup(name, codes)) groups.insert(groups.end(), codes.begin(), codes.end());
  }
  // The list is built on the GUI thread and shared with the worker lambda through a shared
  // pointer.
  auto list = std::make_shared<SubscriptionList>(BuildSubscription(shown, groups, others));
  QPointer<CMainFrame> target(frame);
  RunAsync<int>(
      frame,
      [session, list, target] {
        return SendSubscription(session, *list, [target] {
          // The session-lost callback runs on the worker. It posts to the application object so
          // that ConnectionBreak runs on the GUI thread, and only while the frame still exists.
          QMetaObject::invokeMethod(
              qApp,
              [target] {
                if (target) target->ConnectionBreak(kSessionLost);
              },
              Qt::QueuedConnection);
        });
      },
      [](int) {});
}

QFont ListFont() {
  // This default font is kept whenever the font file is missing or unreadable.
  QFont font(QStringLiteral("WenQuanYi Micro Hei"), 10);
  if (auto spec = ReadFontFile(FontFilePath())) {
    font.setFamily(QString::fromStdString(spec->face));
    const long height = spec->values[FontSpec::kHeight];
    // The height is used as a pixel size whatever its sign; 0 keeps the 10-point default.
    if (height != 0) font.setPixelSize(static_cast<int>(height < 0 ? -height : height));
    if (spec->values[FontSpec::kWeight] > 0)
      font.setWeight(static_cast<QFont::Weight>(std::clamp<long>(spec->values[FontSpec::kWeight], 100, 900)));
    font.setItalic(spec->values[FontSpec::kItalic] != 0);
    font.setUnderline(spec->values[FontSpec::kUnderline] != 0);
    font.setStrikeOut(spec->values[FontSpec::kStrikeOut] != 0);
  }
  return font;
}

FontScript ListFontScript() {
  const auto spec = ReadFontFile(FontFilePath());
  // Simplified is used when there is no readable font file.
  return spec ? ScriptOfCharSet(spec->values[FontSpec::kCharSet]) : FontScript::kSimplified;
}

bool SaveListFont(const QFont& font, FontScript script) {
  // Fields this function does not set keep their stored values.
  FontSpec spec = ReadFontFile(FontFilePath()).value_or(FontSpec{});
  // Point sizes are converted at 96 dpi: 10 pt gives qRound(13.33) = 13 pixels. The height is
  // stored negated.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
  spec.values[FontSpec::kHeight] = -pixels;
  spec.values[FontSpec::kWeight] = font.weight();
  spec.values[FontSpec::kItalic] = font.italic();
  spec.values[FontSpec::kUnderline] = font.underline();
  spec.values[FontSpec::kStrikeOut] = font.strikeOut();
  spec.values[FontSpec::kCharSet] = CharSetOfScript(script);
  spec.face = font.family().toStdString();
  return WriteFontFile(FontFilePath(), spec);
}

QString ViewText(const char* section, const char* key, const char* fallback) { return Tr(section, key, fallback); }

}  // namespace pelicart::quotes
