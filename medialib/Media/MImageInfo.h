#pragma once

#include "Core/MessageLog.h"
#include "Reflection/MCompound.h"
#include "Reflection/MFloat.h"
#include "Reflection/MLong.h"
#include "Reflection/MSize.h"
#include "Reflection/MString.h"

#include <string>

namespace NMedia {

#define MImageInfo_FIELDS(F, C)                                                                              \
    F(C, SCALAR, Width, NReflection::MSize)                                                                  \
    F(C, SCALAR, Height, NReflection::MSize)                                                                 \
    F(C, SCALAR, Depth, NReflection::MSize)                                                                  \
    F(C, SCALAR, Spectrum, NReflection::MSize)                                                               \
    F(C, SCALAR, Timestamp, NReflection::MLong)                                                              \
    F(C, SCALAR, Camera, NReflection::MString)                                                               \
    F(C, SCALAR, Artist, NReflection::MString)                                                               \
    F(C, SCALAR, Iso, NReflection::MFloat)                                                                   \
    F(C, SCALAR, Shutter, NReflection::MFloat)                                                               \
    F(C, SCALAR, Aperture, NReflection::MFloat)                                                              \
    F(C, SCALAR, Focal, NReflection::MFloat)

// What an image file holds, read without decoding its pixels: its size in the four dimensions of the image
// buffer, its frame count and, for camera raw files, the capture data. An empty field is unknown, which is
// not the same as zero. The frame count is a member but no field of the type, so generic access does not see
// it.
class MImageInfo : public NReflection::MCompound
{
    ZAVREK_CLASS(MImageInfo, NReflection::MCompound, MImageInfo_FIELDS,
                 std::shared_ptr<NReflection::MSize> Frames;)

public:
    ZAVREK_FIELD_DECL(MImageInfo, SCALAR, Frames, NReflection::MSize)

    ~MImageInfo() override;

    // The record of the file, or null when it cannot be read; why goes to the log.
    static Shared Create(const std::string& path, NCore::MessageLog* log = nullptr);

private:
    // Through the information reader of the codec the extension names.
    bool loadInfo(const std::string& path, NCore::MessageLog* log);
};

} // namespace NMedia
