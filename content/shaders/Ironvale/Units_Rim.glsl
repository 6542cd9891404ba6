// Ironvale/Units_Rim: monsters, bosses, wingmen and scene units, lit, with the rim light
// that flashes when they are hit.
#include "Include/LitUnit.glsl"

#ifdef FRAGMENT
void main() { o_Color = LitUnitColor(); }
#endif
