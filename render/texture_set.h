#pragma once
// The textures of the panel: bitmaps carried as BITMAP resources of the module, loaded
// once at window creation and only read afterwards. A texture that failed to load is null
// and its parts draw untextured.
#include <cstdint>

class D3DGRAPHICS;
struct GpuTexture;

struct TextureSet {
    GpuTexture* FanSpeedFace = nullptr;
    GpuTexture* RadioKnob = nullptr;
    GpuTexture* VhfBoxFace = nullptr;
    GpuTexture* DigitStrip = nullptr;
    GpuTexture* DigitStripPointed = nullptr;
    GpuTexture* UhfBoxFace = nullptr;
    GpuTexture* FuelGaugeFace = nullptr;
    GpuTexture* PlainWhite = nullptr;
    GpuTexture* DrumDigits = nullptr;
    GpuTexture* CompassCard = nullptr;
    GpuTexture* HsiFace = nullptr;
    GpuTexture* WarningFlags = nullptr;
    GpuTexture* FuelFlowFace = nullptr;
    GpuTexture* ApuEgtFace = nullptr;
    GpuTexture* ApuRpmFace = nullptr;
    GpuTexture* EngineTempFace = nullptr;
    GpuTexture* CoreRpmFace = nullptr;
    GpuTexture* OilPressFace = nullptr;
    GpuTexture* AirspeedTape = nullptr;
    GpuTexture* AirspeedFace = nullptr;
    GpuTexture* AltimeterFace = nullptr;
    GpuTexture* VviFace = nullptr;
    GpuTexture* AdiBallSkin = nullptr;
    GpuTexture* AircraftSymbol = nullptr;
    GpuTexture* AdiBezel = nullptr;
    GpuTexture* AdiMask = nullptr;
    GpuTexture* CircleMask = nullptr;
    GpuTexture* AdiParts = nullptr;
    GpuTexture* SteeringBars = nullptr;
    GpuTexture* GearFlapPanel = nullptr;
    GpuTexture* IndicatorLegends = nullptr;
    GpuTexture* LampGreen = nullptr;
    GpuTexture* LampYellow = nullptr;
    GpuTexture* LampBlack = nullptr;
    GpuTexture* TacanBoxFace = nullptr;
    GpuTexture* LampRed = nullptr;
    GpuTexture* AccelFace = nullptr;
    GpuTexture* StbyAdiBezel = nullptr;
    GpuTexture* StbyPitchTape = nullptr;
    GpuTexture* StbyOffFlag = nullptr;
    GpuTexture* AoaFace = nullptr;
    GpuTexture* ClockFace = nullptr;
    GpuTexture* CautionLegends = nullptr;
    GpuTexture* MfdBezel = nullptr;
};

struct TextureEntry {
    uint16_t ResourceId;
    const char* Name;
    GpuTexture* TextureSet::*Field;
};

constexpr int TextureCount = 44;
// In load order.
extern const TextureEntry TextureCatalogue[TextureCount];

// Resource ids of the two bitmaps outside the set: a spare white one, never loaded, and
// the tactical display's own cyan marker, which it loads itself.
constexpr uint16_t SpareWhiteBitmap = 108;
constexpr uint16_t TacticalMarkerBitmap = 149;

class TexturePictures;

// Loads every texture of the catalogue from the module's resources, in order, then sets
// the texture filters. Without a device nothing is loaded. When `abandon` (given) says so
// before a texture, the loading stops and the rest stay null: the panel is being shut down
// while its window is still being made, and the stop must not wait for pictures. With
// `decoded` the textures are made from its pictures (decoded ahead, each freed once its
// texture is made); a bitmap it could not read is logged and its texture stays null.
void LoadTextureSet(D3DGRAPHICS* graphics, void* module, TextureSet& set,
                    bool (*abandon)(const void* context) = nullptr,
                    const void* context = nullptr, TexturePictures* decoded = nullptr);
void ReleaseTextureSet(D3DGRAPHICS* graphics, TextureSet& set);
