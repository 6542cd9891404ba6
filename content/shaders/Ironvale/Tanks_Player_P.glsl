// Ironvale/Tanks_Player_P: the tank skins (see Include/TankBody.glsl).
#include "Include/TankBody.glsl"
