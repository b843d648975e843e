/*
 * Turns a group's masks into the text the map view shows. MaskCaption builds the legend line from
 * the stage bits. StageReadout builds one line per stage for a tile and asks ExplainStage which
 * restriction decided that stage, and ReasonText with SourceName puts that restriction into words.
 * MaskChanceFunction wraps ComputeGroupChance as the ChanceFunction that MaskCalculator calls on
 * its own thread, passing the cancel flag through and turning an invalid_argument into no result.
 */
#include "ui/mapview/MaskReadout.h"

#include <QStringList>
#include <array>
#include <stdexcept>
#include <string_view>

#include "model/RestrictionKinds.h"
#include "placement/DistanceRules.h"
#include "placement/GroupChance.h"
#include "placement/TileExplanation.h"

namespace stmk {

namespace {

/// The name of stage `s` (in stage order), as the command line spells it.
QString StageName(std::size_t s) {
  // `s` must be below the size of kRestrictionKinds. The length is passed explicitly because a
  // string_view need not end in a null.
  const std::string_view name = kRestrictionKinds[s].StageName;
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

/// "height range 2": the kind's noun and the source's index.
QString Numbered(RestrictionKind kind, std::int32_t index) {
  const std::string_view noun = KindInfo(kind).SourceNoun;
  return QString("%1 %2")
      .arg(QString::fromUtf8(noun.data(), static_cast<qsizetype>(noun.size())))
      .arg(index);
}

QString Px(std::int64_t pixels) { return QString("%1 px").arg(pixels); }

/// What a reason measures from, as the readout names it.
QString SourceName(const Profile& p, const WeightReason& reason) {
  // Only sources measured from a numbered item or a map feature are named here, and any other
  // source gives an empty string. ReasonText handles the map edge, the every-group maximum and the
  // map-feature cell itself before it calls this.
  switch (reason.Source) {
    case ReasonSource::HeightRange:
      return Numbered(RestrictionKind::Height, reason.Index);
    case ReasonSource::SlopeRange:
      return Numbered(RestrictionKind::Slope, reason.Index);
    case ReasonSource::Group:
      // reason.Index indexes Groups unchecked, so it must name an existing group of the profile.
      return QString("a feature of %1 '%2'")
          .arg(Numbered(RestrictionKind::Group, reason.Index))
          .arg(QString::fromStdString(p.Groups[static_cast<std::size_t>(reason.Index)].Name));
    case ReasonSource::Location:
      return Numbered(RestrictionKind::Location, reason.Index);
    case ReasonSource::MapFeature:
      return QString("the map's feature '%1'")
          .arg(QString::fromStdString(p.MapFeatures[static_cast<std::size_t>(reason.Index)].Name));
    default:
      return {};
  }
}

/// The reason in words, e.g. "within 64 px of a feature of group 0 'Trees'".
QString ReasonText(const Profile& p, const WeightReason& reason) {
  // Every rule other than Barred is worded below as the fade band, except at the map edge, which
  // also has a plain-distance form.
  const bool barred = reason.Rule == ReasonRule::Barred;
  switch (reason.Source) {
    case ReasonSource::MapEdge:
      if (barred) {
        // Only the limit carries the unit: Distance 10 and Limit 32 read "edge distance 10 below
        // 32 px".
        return QString("edge distance %1 below %2").arg(reason.Distance).arg(Px(reason.Limit));
      }
      if (reason.Rule == ReasonRule::FadeBand) {
        return QString("edge distance %1, in the fade band %2 to %3")
            .arg(reason.Distance)
            .arg(reason.BandFrom)
            .arg(Px(reason.BandTo));
      }
      return QString("edge distance %1").arg(Px(reason.Distance));
    case ReasonSource::EveryGroupMaximum:
      return barred ? QString("beyond the maximum distance of every group")
                    : QString("in the fade band of the groups' maximum distances");
    case ReasonSource::MapFeatureCell: {
      const ExistingFeature& f = p.MapFeatures[static_cast<std::size_t>(reason.Index)];
      return f.IsVoid() ? QString("a void cell of the map")
                        : QString("the map's feature '%1' stands here")
                              .arg(QString::fromStdString(f.Name));
    }
    default:
      break;
  }
  // With Bound Minimum a barred tile is too close and reads "within", otherwise it is too far and
  // reads "beyond". For example, Limit 64 from group 0 reads "within 64 px of a feature of group 0
  // '…'".
  const QString source = SourceName(p, reason);
  if (barred) {
    return QString(reason.Bound == ReasonBound::Minimum ? "within %1 of %2" : "beyond %1 of %2")
        .arg(Px(reason.Limit), source);
  }
  return QString("%1 from %2, in the fade band %3 to %4")
      .arg(Px(reason.Distance), source)
      .arg(reason.BandFrom)
      .arg(Px(reason.BandTo));
}

// True when the group restricts at least one height or slope range by a minimum or maximum
// distance, and that range has a bound in use with a positive fade inset. MaskCaption then adds
// its note on random range membership.
bool FadedRanges(const Profile& p, const Group& group) {
  const auto restricted = [](const std::vector<DistanceRestriction>& list, std::size_t m) {
    const DistanceRestriction& r = RestrictionAt(list, static_cast<std::int64_t>(m));
    return r.UseDistMin == 1 || r.UseDistMax == 1;
  };
  for (std::size_t m = 0; m < p.HeightRanges.size(); ++m) {
    const HeightRange& h = p.HeightRanges[m];
    if (restricted(group.RestHeight, m) && ((h.UseHeightMin == 1 && h.HeightMinFadeInset > 0) ||
                                            (h.UseHeightMax == 1 && h.HeightMaxFadeInset > 0))) {
      return true;
    }
  }
  for (std::size_t m = 0; m < p.SlopeRanges.size(); ++m) {
    const SlopeRange& s = p.SlopeRanges[m];
    if (restricted(group.RestSlope, m) && ((s.UseSlopeMin == 1 && s.SlopeMinFadeInset > 0) ||
                                           (s.UseSlopeMax == 1 && s.SlopeMaxFadeInset > 0))) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Stage names are collected in stage order for each StageBit set in `stages`, and a full set is
// written as "all stages". `group` indexes Groups unchecked, so the caller must pass an existing
// group.
QString MaskCaption(const Profile& profile, std::int32_t group, std::uint32_t stages) {
  QStringList names;
  for (std::size_t s = 0; s < kRestrictionKinds.size(); ++s) {
    if ((stages & kRestrictionKinds[s].StageBit) != 0) names << StageName(s);
  }
  const Group& g = profile.Groups[static_cast<std::size_t>(group)];
  QString text =
      QString("Chance that a tile survives the masks of group %1 '%2': %3")
          .arg(group)
          .arg(QString::fromStdString(g.Name))
          .arg(names.size() == static_cast<int>(kRestrictionKinds.size()) ? QString("all stages")
                                                                          : names.join(", "));
  text += ". Earlier groups: their features as placed now.";
  // The note is added only when the stage bits meet 6U and FadedRanges finds a faded bound for
  // this group.
  if ((stages & 6U) != 0 && FadedRanges(profile, g)) {
    text +=
        " Fading range bounds make range membership random: the height and slope stages "
        "are shown as the chance over that membership, from the range weights.";
  }
  return text;
}

// The masks are flat row-major arrays over the area, so tile (i, j) sits at i * Width + j: with
// Width 100, tile (2, 5) is entry 205. The width comes from the profile, so the profile's area
// must match the one the masks were computed for.
QStringList StageReadout(const Profile& profile, const GroupMasks& masks, std::int32_t i,
                         std::int32_t j) {
  const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(profile.Area.Width) +
                        static_cast<std::size_t>(j);
  QStringList parts;
  // A group outside the profile, including the -1 of a default GroupMasks, gives no lines at all.
  if (masks.Group < 0 || masks.Group >= profile.GroupCount()) {
    return parts;
  }
  // An index past the shown array only drops the chance line; each stage array is checked on its
  // own below.
  if (t < masks.Shown.size()) {
    parts << QString("chance %1").arg(static_cast<double>(masks.Shown[t]), 0, 'f', 3);
  }
  // Until StagesDone the stage arrays may still be null, so only a placeholder follows the chance.
  if (!masks.StagesDone) {
    parts << "stages: computing";
    return parts;
  }
  for (std::size_t s = 0; s < masks.Stages.size(); ++s) {
    if (!masks.Stages[s] || t >= masks.Stages[s]->size()) {
      continue;
    }
    // Stage s is ChanceStage bit 1 << s, the same order as kRestrictionKinds. The reason is
    // recomputed from the profile and is not read from the stored weights.
    const StageExplanation explained =
        ExplainStage(profile, masks.Group, static_cast<ChanceStage>(1U << s), i, j);
    const QString reason = explained.Reason ? ReasonText(profile, *explained.Reason) : QString();
    QString part = QString("%1 %2")
                       .arg(StageName(s))
                       .arg(static_cast<double>((*masks.Stages[s])[t]), 0, 'f', 3);
    // A stage with no reason shows only its name and weight, for example "edge 1.000".
    if (!reason.isEmpty()) part += " (" + reason + ")";
    parts << part;
  }
  return parts;
}

// The lambda captures nothing; each call builds its own request from the group, stage bits and
// cancel flag it is given.
ChanceFunction MaskChanceFunction() {
  return [](const Profile& profile, std::int32_t group, std::uint32_t stages,
            const std::atomic<bool>* cancel) -> std::optional<std::vector<float>> {
    GroupChanceRequest request;
    request.Group = group;
    request.Stages = stages;
    request.Cancel = cancel;
    // Only invalid_argument is caught, and it gives the same empty result as a cancelled
    // computation. Any other exception passes out to the caller.
    try {
      return ComputeGroupChance(profile, request);
    } catch (const std::invalid_argument&) {
      // An area off the heightmap: the run itself would ask first.
      return std::nullopt;
    }
  };
}

}  // namespace stmk
