#include "ui/AboutBox.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

#include "model/Profile.h"
#include "ui/ProgramLook.h"

namespace stmk {

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  // A fixed tool window: no minimise or maximise box, no taskbar button.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);

  QFont bold = ProgramFont();
  bold.setBold(true);

  lblVersion = new QLabel(QString("Strewmark, Version %1").arg(ProfileVersion), this);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setFont(bold);
  lblVersion->setGeometry(8, 8, 190, 16);

  lblContact = new QLabel("Contact:", this);
  lblContact->setObjectName("lblContact");
  lblContact->setFont(bold);
  lblContact->setGeometry(8, 28, 190, 16);

  txtContact = new QLineEdit("strewmark@example.org", this);
  txtContact->setObjectName("txtContact");
  txtContact->setReadOnly(true);
  txtContact->setFrame(false);
  txtContact->setAutoFillBackground(false);
  QPalette palette = txtContact->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  txtContact->setPalette(palette);
  txtContact->setGeometry(6, 46, 190, 18);
  // The line can be selected and copied with the mouse, but opening the box
  // does not give it the focus (which would select the whole line).
  txtContact->setFocusPolicy(Qt::ClickFocus);

  picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  picIcon->setPixmap(ProgramIcon().pixmap(32, 32));
  picIcon->setGeometry(203, 8, 32, 32);

  setFixedSize(243, 73);
}

void frmAbout::closeEvent(QCloseEvent* event) {
  event->ignore();
  // A dialog shown again gives its last focused control a Tab focus, which
  // selects a line's whole text: the line lets the focus go first.
  txtContact->clearFocus();
  hide();
}

void frmAbout::showEvent(QShowEvent* event) {
  // A selection made the last time the box was open is not shown again.
  txtContact->deselect();
  txtContact->setCursorPosition(0);
  QDialog::showEvent(event);
}

}  // namespace stmk
