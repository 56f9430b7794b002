// Needle laws of the engine and APU dials: angle = Start - value x Span, in radians,
// counter-clockwise positive, 0 at 12 o'clock. The art generator reads this file too, so
// each printed scale starts where value 0 puts the needle and ends where value 1 puts it.
//        name           face              Start         Span
DIAL_LAW(FanSpeedLaw,   FanSpeedFace,     -0.7853982f,  5.497787143782138f)  // 315 degrees
DIAL_LAW(FuelFlowLaw,   FuelFlowFace,     -2.6179938f,  5.2359877f)
DIAL_LAW(ApuEgtLaw,     ApuEgtFace,       -1.5707964f,  4.48794f)
DIAL_LAW(ApuRpmLaw,     ApuRpmFace,       -1.5707964f,  4.1887903f)
DIAL_LAW(EngineTempLaw, EngineTempFace,    3.983714f,   4.320039f)
DIAL_LAW(CoreRpmLaw,    CoreRpmFace,       0.0f,        4.712389f)
DIAL_LAW(OilPressLaw,   OilPressFace,     -2.3561945f,  4.712389f)
