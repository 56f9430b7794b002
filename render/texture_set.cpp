#include "render/texture_set.h"

#include "render/d3d_graphics.h"
#include "render/texture_pictures.h"
#include "script/module.h"
#include "support/app_rep.h"

#define TEXTURE(id, name) {id, #name, &TextureSet::name}
const TextureEntry TextureCatalogue[TextureCount] = {
    TEXTURE(110, FanSpeedFace),   TEXTURE(103, RadioKnob),        TEXTURE(105, VhfBoxFace),
    TEXTURE(102, DigitStrip),     TEXTURE(101, DigitStripPointed), TEXTURE(104, UhfBoxFace),
    TEXTURE(106, FuelGaugeFace),  TEXTURE(107, PlainWhite),       TEXTURE(109, DrumDigits),
    TEXTURE(111, CompassCard),    TEXTURE(112, HsiFace),          TEXTURE(113, WarningFlags),
    TEXTURE(114, FuelFlowFace),   TEXTURE(115, ApuEgtFace),       TEXTURE(116, ApuRpmFace),
    TEXTURE(117, EngineTempFace), TEXTURE(118, CoreRpmFace),      TEXTURE(119, OilPressFace),
    TEXTURE(121, AirspeedTape),   TEXTURE(120, AirspeedFace),     TEXTURE(122, AltimeterFace),
    TEXTURE(123, VviFace),        TEXTURE(124, AdiBallSkin),      TEXTURE(125, AircraftSymbol),
    TEXTURE(126, AdiBezel),       TEXTURE(130, AdiMask),          TEXTURE(127, CircleMask),
    TEXTURE(128, AdiParts),       TEXTURE(129, SteeringBars),     TEXTURE(131, GearFlapPanel),
    TEXTURE(132, IndicatorLegends), TEXTURE(134, LampGreen),      TEXTURE(135, LampYellow),
    TEXTURE(136, LampBlack),      TEXTURE(138, TacanBoxFace),     TEXTURE(140, LampRed),
    TEXTURE(141, AccelFace),      TEXTURE(142, StbyAdiBezel),     TEXTURE(143, StbyPitchTape),
    TEXTURE(144, StbyOffFlag),    TEXTURE(145, AoaFace),          TEXTURE(146, ClockFace),
    TEXTURE(147, CautionLegends), TEXTURE(148, MfdBezel),
};
#undef TEXTURE

namespace {
GpuTexture* MakeDecodedTexture(D3DGRAPHICS& graphics, TexturePictures& decoded, int index) {
    const uint16_t id = TextureCatalogue[index].ResourceId;
    TexturePicture picture;
    if (!decoded.Take(index, picture)) {
        if (TheLog) TheLog->Log(1, "Texture %u: no bitmap the panel can read", id);
        return nullptr;
    }
    GpuTexture* texture = graphics.CreateTextureFromPicture(picture);
    if (texture == nullptr && TheLog)
        TheLog->Log(1, "Texture %u: the device could not make it", id);
    return texture;
}
}  // namespace

void LoadTextureSet(D3DGRAPHICS* graphics, void* module, TextureSet& set,
                    bool (*abandon)(const void* context), const void* context,
                    TexturePictures* decoded) {
    if (graphics == nullptr || !graphics->HasDevice()) return;
    for (int i = 0; i < TextureCount; ++i) {
        if (abandon && abandon(context)) return;
        const TextureEntry& entry = TextureCatalogue[i];
        set.*entry.Field = decoded ? MakeDecodedTexture(*graphics, *decoded, i)
                                   : graphics->CreateTextureFromResource(module, entry.ResourceId);
    }
    graphics->SetTextureFilters();
}

void ReleaseTextureSet(D3DGRAPHICS* graphics, TextureSet& set) {
    for (const TextureEntry& entry : TextureCatalogue) {
        if (graphics) graphics->ReleaseTexture(set.*entry.Field);
        set.*entry.Field = nullptr;
    }
}
