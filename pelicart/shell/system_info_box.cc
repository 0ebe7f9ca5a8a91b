/*
 * Builds the account and server summary from the SYSTEM section of the system config plus the
 * realtime host name, and shows it in a dialog. The dialog has a selectable label and an OK
 * button; Text returns the label's text.
 */
#include "system_info_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config.h"
#include "quarry/quote_store.h"
#include "tr.h"

namespace {
QString Sys(const char* key) { return QString::fromStdString(pelicart::config::SystemGet("SYSTEM", key)); }
}  // namespace

QString SystemInformationText() {
  char host[256] = {};
  RdmGetRTHostName(host, sizeof host);
  // This also stores the host as BSERVER when it is non-empty; an empty host leaves the stored
  // value.
  if (host[0]) pelicart::config::SystemSet("SYSTEM", "BSERVER", host);
  const QString grade = Sys("GRADE");
  QString gradeText;
  // Grades "1" to "3" get texts; any other value is shown as stored.
  if (grade == "3") gradeText = Tr("IDD_SYSTEM_INFORMATION", "GRADE3", "Diamond Version");
  else if (grade == "2") gradeText = Tr("IDD_SYSTEM_INFORMATION", "GRADE2", "Profrssional Version");
  else if (grade == "1") gradeText = Tr("IDD_SYSTEM_INFORMATION", "GRADE1", "Quote Version");
  else gradeText = grade;
  QStringList items;
  items << Tr("IDD_SYSTEM_INFORMATION", "NO", "账号：") + Sys("NO") + "  " + Sys("NAME");
  items << gradeText;
  items << Tr("IDD_SYSTEM_INFORMATION", "ENDDATE", "服务截止日期：") + Sys("ENDDATE");
  // The LOGIN and CONNECT labels get the "：" appended here, while the other labels carry it in
  // their texts.
  items << Tr("IDD_SYSTEM_INFORMATION", "LOGIN", "GWSERVER1") + "：" + Sys("LOGIN");
  items << Tr("IDD_SYSTEM_INFORMATION", "LVS", "行情服务器：") + Sys("LVS");
  items << Tr("IDD_SYSTEM_INFORMATION", "BSERVER", "实时主机：") + QString::fromUtf8(host);
  items << Tr("IDD_SYSTEM_INFORMATION", "CONNECT", "GWSERVER2") + "：" + Sys("CONNECT");
  // Items are separated by a blank line.
  return items.join("\n\n");
}

SystemInfoBox::SystemInfoBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("IDD_SYSTEM_INFORMATION", "CAPTION", "System Information"));
  text_ = new QLabel(SystemInformationText(), this);
  // Selectable so the details can be copied.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setMinimumWidth(360);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Tr("SYSTEM", "IDOK", "确定"), QDialogButtonBox::AcceptRole);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
}

QString SystemInfoBox::Text() const { return text_->text(); }
