/*
 * Shows and edits the profile's placement area and heightmap preview. Typing in a box or clicking
 * the check box sends the field to the document, and the tab redraws only on the document's
 * announcements. areaChanged refreshes the boxes and the area rectangle, a whole-profile change
 * also reloads the unload button and preview, and the editing lock disables the inputs.
 * AreaControls pairs each control with its area field, so storing, showing and loading all use the
 * same table.
 */
#include "ui/tabs/AreaTab.h"

#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "mapfiles/HeightmapPreview.h"
#include "model/RecordFields.h"
#include "ui/ClampTextBox.h"
#include "ui/HeightmapPicture.h"
#include "ui/NumberBox.h"
#include "ui/ProfileDocument.h"
#include "ui/ShowStored.h"
#include "ui/WidgetGeometry.h"

namespace stmk {

AreaTab::AreaTab(ProfileDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  Build();
  ConnectHandlers();
  ConnectDocument();
}

void AreaTab::Build() {
  QWidget* page = this;
  fraArea = MakeFrame(page, "fraArea", "Area (x 16 pixels)", QRect(6, 4, 337, 72));
  lblHeight = MakeLabel(fraArea, "lblHeight", "Area Height", QRect(8, 20, 88, 16));
  // Height and width boxes show any 32-bit value, the offset boxes any 16-bit one.
  txtHeight = Make<QLineEdit>(fraArea, "txtHeight", QRect(98, 18, 76, kBoxHeight));
  lblWidth = MakeLabel(fraArea, "lblWidth", "Area Width", QRect(8, 44, 88, 16));
  txtWidth = Make<QLineEdit>(fraArea, "txtWidth", QRect(98, 42, 76, kBoxHeight));
  lblOffsetHeight =
      MakeLabel(fraArea, "lblOffsetHeight", "Area Top Offset", QRect(182, 20, 80, 16));
  txtOffsetHeight = Make<QLineEdit>(fraArea, "txtOffsetHeight", QRect(265, 18, 64, kBoxHeight));
  lblOffsetWidth = MakeLabel(fraArea, "lblOffsetWidth", "Area Left Offset", QRect(182, 44, 80, 16));
  txtOffsetWidth = Make<QLineEdit>(fraArea, "txtOffsetWidth", QRect(265, 42, 64, kBoxHeight));
  // All four boxes share the range 0 to kMaxAreaSide, which is also the bound the edit handler
  // clamps to.
  for (QLineEdit* box : {txtHeight, txtWidth, txtOffsetHeight, txtOffsetWidth}) {
    MakeNumberBox(box, 0, bounds::kMaxAreaSide, NumberForm::Whole);
  }

  fraHeightmap = MakeFrame(page, "fraHeightmap", "Heightmap", QRect(6, 82, 337, 230));
  cmdHeightmapLoad =
      MakeButton(fraHeightmap, "cmdHeightmapLoad", "Load...", QRect(8, 20, 75, kButtonHeight));
  cmdHeightmapUnload =
      MakeButton(fraHeightmap, "cmdHeightmapUnload", "Unload", QRect(88, 20, 75, kButtonHeight));
  chkUseHeightmap = Make<QCheckBox>(fraHeightmap, "chkUseHeightmap", QRect(176, 22, 150, 18));
  chkUseHeightmap->setText("Use Heightmap");
  picHeightmap = new HeightmapPicture(fraHeightmap);
  lblHeightmapMouse =
      MakeLabel(fraHeightmap, "lblHeightmapMouse", "Height:", QRect(176, 58, 44, 16));
  lblHeightmapMouseHeight =
      MakeLabel(fraHeightmap, "lblHeightmapMouseHeight", "", QRect(222, 58, 60, 16));
  cmdMapView =
      MakeButton(fraHeightmap, "cmdMapView", "Map View...", QRect(176, 80, 90, kButtonHeight));
}

void AreaTab::ConnectHandlers() {
  for (const auto& [control, field] : AreaControls()) {
    // The control type picks the signal. Line edits store on textEdited and check boxes on
    // clicked, and neither signal fires when the tab sets a value itself.
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      // A choice of this program: the height box stores like the width box.
      // The rectangle follows through the document's announcement.
      connect(box, &QLineEdit::textEdited, this, [this, box, field = field] {
        // A disabled box, for example during a run's lock, stores nothing. ClampTextBox gives the
        // value clamped to the box's range.
        if (box->isEnabled())
          document_.SetAreaField(field, ClampTextBox(box, 0, bounds::kMaxAreaSide), true);
      });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      connect(check, &QCheckBox::clicked, this, [this, check, field = field](bool checked) {
        if (check->isEnabled()) document_.SetAreaField(field, checked ? 1 : 0);
      });
    }
  }
  // The surface reports the colour under the mouse, and HeightmapMouseMoved turns it into the
  // height label.
  connect(picHeightmap->Surface(), &HeightmapSurface::MouseMovedOver, this,
          &AreaTab::HeightmapMouseMoved);
}

void AreaTab::ConnectDocument() {
  ProfileDocument* d = &document_;
  connect(d, &ProfileDocument::areaChanged, this, &AreaTab::ShowArea);
  // A whole-profile change replaces every control's value, while areaChanged refreshes only what a
  // single field edit can change.
  d->OnWholeProfile(this, [this] { ShowWholeProfile(); });
  connect(d, &ProfileDocument::editingLockChanged, this, &AreaTab::ApplyEditingLock);
}

void AreaTab::ShowArea() {
  // Offsets are stored as 16-bit numbers; the boxes show what is stored.
  for (const auto& [control, field] : AreaControls()) {
    ShowControl(control, ReadField<RecordFields<PlacementArea>>(profile().Area, FieldIndex(field)));
  }
  // Height, width and both offsets all move the rectangle, so it follows every area edit.
  PlaceAreaRectangle();
}

std::array<AreaTab::AreaControl, 5> AreaTab::AreaControls() const {
  return {{{txtOffsetHeight, AreaField::OffsetTop},
           {txtOffsetWidth, AreaField::OffsetLeft},
           {txtHeight, AreaField::Height},
           {txtWidth, AreaField::Width},
           {chkUseHeightmap, AreaField::UseHeightmap}}};
}

void AreaTab::ShowWholeProfile() {
  // Shown as stored, also outside the boxes' bounds: only typing stores.
  for (const auto& [control, field] : AreaControls()) {
    LoadControl(control, ReadField<RecordFields<PlacementArea>>(profile().Area, FieldIndex(field)));
  }
  // Only a whole-profile change can load or unload a heightmap, so only this path updates the
  // Unload button and redraws the preview.
  UpdateUnloadButton();
  DrawHeightmapPreview();
  PlaceAreaRectangle();
}

void AreaTab::ApplyEditingLock(bool locked) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{cmdHeightmapLoad, txtOffsetHeight, txtOffsetWidth, txtHeight,
                                       txtWidth, chkUseHeightmap}) {
    // Map View... is not in this list and stays usable while locked. Unload is handled apart
    // because it also depends on a heightmap being loaded.
    w->setEnabled(!locked);
  }
  if (locked) {
    cmdHeightmapUnload->setEnabled(false);
  } else {
    // Unlocking enables Unload again only when a heightmap is loaded.
    UpdateUnloadButton();
  }
}

void AreaTab::UpdateUnloadButton() const {
  cmdHeightmapUnload->setEnabled(profile().Heightmap.Loaded != 0);
}

void AreaTab::DrawHeightmapPreview() {
  picHeightmap->Draw(BuildHeightmapPreview(profile().Heightmap));
  // The readout belonged to the old picture: show the new one under the
  // mouse, or nothing until the mouse moves over it.
  HeightmapSurface* surface = picHeightmap->Surface();
  const QPoint mouse = surface->mapFromGlobal(QCursor::pos());
  // underMouse alone is not trusted: the cursor is also checked against the surface rectangle
  // before a colour is read there.
  if (surface->underMouse() && surface->rect().contains(mouse)) {
    HeightmapMouseMoved(surface->ColourAt(mouse));
  } else {
    lblHeightmapMouseHeight->setText("");
  }
}

void AreaTab::PlaceAreaRectangle() { picHeightmap->PlaceArea(AreaRectangleGeometry(profile())); }

void AreaTab::HeightmapMouseMoved(long long colour) const {
  // With no heightmap loaded the label stays empty, even over the picture. With one loaded, a
  // colour of 3276800 shows 50.
  if (profile().Heightmap.Loaded == 0) {
    lblHeightmapMouseHeight->setText("");
    return;
  }
  // The blue component: floor(colour / 65536), -1 where there is no pixel.
  lblHeightmapMouseHeight->setText(QString::number(colour < 0 ? -1 : colour / 65536));
}

// The tab keeps no copy of its own, so every read sees the document's current profile.
const Profile& AreaTab::profile() const { return document_.profile(); }

}  // namespace stmk
