#pragma once

// Forward declarations of the parameter classes, for the interfaces that name every kind.

namespace NProcess {

class MParameter;
class MGroupParameter;
class MFloatParameter;
class MDoubleParameter;
class MLongParameter;
class MIntegerParameter;
class MBooleanParameter;
class MButtonParameter;
class MTextParameter;
class MStringParameter;
class MLabelParameter;
class MFileParameter;
class MDirectoryParameter;
class MStringChoiceParameter;
class MObjectChoiceParameter;
class MColorParameter;
class MSizeParameter;
class MPositionParameter;
class MRangeParameter;
class MRectangleParameter;
class MCurveParameter;

} // namespace NProcess
