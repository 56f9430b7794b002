#pragma once
// The two attitude instruments. The main one (`Horizon`): a lit, textured bowl turning with
// pitch and bank behind a circular mask and bezel, with the bank pointer, the steering
// triangle, three warning flags, the glide-slope pointer, the turn index, the inclinometer
// ball, the miniature aircraft, the two steering bars and a front mask. The standby one
// (`StbyHorizon`): a lit drum turning with pitch and bank behind its own mask and bezel, with
// the aircraft symbol, the roll pointer and the OFF flag.
struct GaugeDrawContext;

void DrawHorizon(GaugeDrawContext& context);
void DrawStbyHorizon(GaugeDrawContext& context);

// Brightness levels of the fixed-function lighting (D3DRS_AMBIENT).
constexpr unsigned AmbientNormal = 0x00C0C0C0;
constexpr unsigned AmbientFull = 0x00FFFFFF;
constexpr unsigned AmbientUnderLight = 0x00303030;  // under light 0, for the lit 3-D parts
