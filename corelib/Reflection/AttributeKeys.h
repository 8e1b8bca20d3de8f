#pragma once

// The keys by which decorations are addressed: a group name, a point and an attribute name. Code names
// attributes only through these constants, so a misspelt key is a compile error rather than an attribute
// that is silently never found.

namespace NReflection {
namespace Attribute {

// Info group.
inline constexpr const char* InfoLabel = "Info.Label";
inline constexpr const char* InfoDescription = "Info.Description";
inline constexpr const char* InfoVersion = "Info.Version";
inline constexpr const char* InfoGroup = "Info.Group";
inline constexpr const char* InfoProgress = "Info.Progress";

// UI group.
inline constexpr const char* UIAction = "UI.Action";
inline constexpr const char* UIShortcut = "UI.Shortcut";
inline constexpr const char* UIWidget = "UI.Widget";
inline constexpr const char* UIEditor = "UI.Editor";
inline constexpr const char* UIOrder = "UI.Order";
inline constexpr const char* UIInputDialog = "UI.InputDialog";
inline constexpr const char* UIInputWidget = "UI.InputWidget";
inline constexpr const char* UIProgressDialog = "UI.ProgressDialog";
inline constexpr const char* UIProgressWidget = "UI.ProgressWidget";
inline constexpr const char* UIOutputWidget = "UI.OutputWidget";
inline constexpr const char* UIThumbnailWidget = "UI.ThumbnailWidget";
inline constexpr const char* UIOutputDialog = "UI.OutputDialog";
inline constexpr const char* UIHidden = "UI.Hidden";
inline constexpr const char* UIIcon = "UI.Icon";
inline constexpr const char* UIIconOff = "UI.IconOff";
inline constexpr const char* UICaption = "UI.Caption";
inline constexpr const char* UINoSlider = "UI.NoSlider";
inline constexpr const char* UINoContent = "UI.NoContent";
inline constexpr const char* UINoValue = "UI.NoValue";
inline constexpr const char* UINoLabel = "UI.NoLabel";
// A command's question that the user may call off: it offers Cancel beside Yes and No, and Cancel (Escape,
// the box's own close button) ends the run before anything is done.
inline constexpr const char* UIConfirmationCancel = "UI.ConfirmationCancel";

// Constraint group.
inline constexpr const char* ConstraintConstant = "Constraint.Constant";
inline constexpr const char* ConstraintImmutable = "Constraint.Immutable";
inline constexpr const char* ConstraintNotAccessible = "Constraint.NotAccessible";
inline constexpr const char* ConstraintRequired = "Constraint.Required";
inline constexpr const char* ConstraintAccepts = "Constraint.Accepts";
inline constexpr const char* ConstraintMaxSize = "Constraint.MaxSize";
inline constexpr const char* ConstraintDefault = "Constraint.Default";

// Custom group: any name is accepted; these are the ones the system itself reads.
inline constexpr const char* CustomExtension = "Custom.Extension";
inline constexpr const char* CustomInputExtensions = "Custom.InputExtensions";
inline constexpr const char* CustomOutputExtensions = "Custom.OutputExtensions";
inline constexpr const char* CustomModelType = "Custom.ModelType";

} // namespace Attribute
} // namespace NReflection
