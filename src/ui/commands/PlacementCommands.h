#pragma once

#include <QUndoCommand>
#include <vector>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"

namespace stmk {

/// Loads or unloads the heightmap. The command holds the heightmap and area
/// that are not in the profile and swaps them in on each undo and redo, so a
/// heightmap is never copied.
class HeightmapCommand : public QUndoCommand {
 public:
  HeightmapCommand(ProfileDocument& document, const QString& text, Heightmap heightmap,
                   const PlacementArea& area)
      : QUndoCommand(text), document_(document), other_(std::move(heightmap)), area_(area) {}
  void redo() override { Swap(); }
  void undo() override { Swap(); }

 private:
  void Swap();

  ProfileDocument& document_;
  Heightmap other_;
  PlacementArea area_;
};

/// "Empty": the placed features go; the command keeps them for undo.
class EmptyPlacedFeaturesCommand : public QUndoCommand {
 public:
  explicit EmptyPlacedFeaturesCommand(ProfileDocument& document);
  void redo() override { Swap(); }
  void undo() override { Swap(); }

 private:
  void Swap();

  ProfileDocument& document_;
  std::vector<PlacedFeature> other_;
};

/// What a placement run changed, which worked on a copy of the profile: its
/// placed features and the switches its start checks turned off. The command
/// holds what is not in the profile and swaps it in on each undo and redo.
class PlacementRunCommand : public QUndoCommand {
 public:
  PlacementRunCommand(ProfileDocument& document, RunResult result);
  void redo() override { Swap(); }
  void undo() override { Swap(); }

 private:
  void Swap();

  ProfileDocument& document_;
  RunResult other_;
};

}  // namespace stmk
