// The player's tank: a lit unit body with the rim light, and the dissolve of a tank change.
// The dissolve sweeps along the body's x axis across -_X_Range .. _X_Range: at
// _DissovleRate r the part behind the sweep is gone, and a band of 1 / _Edge_Width of the
// sweep ahead of it glows from _DissovleGlow at the cut to _WidthColor. At rate 0 the body
// is whole and nothing glows.
#include "Include/LitUnit.glsl"

#ifdef FRAGMENT
uniform float _DissovleRate;
uniform vec4 _DissovleGlow;
uniform float _X_Range;
uniform float _Edge_Width;
uniform vec4 _WidthColor;
void main() {
  vec4 color = LitUnitColor();
  if (_DissovleRate > 0.0) {
    float sweep = v_Object.x / max(2.0 * _X_Range, 0.0001) + 0.5;
    float ahead = sweep - _DissovleRate;
    if (ahead < 0.0) discard;
    float band = clamp(ahead * max(_Edge_Width, 0.0001), 0.0, 1.0);
    if (band < 1.0) color.rgb = mix(_DissovleGlow.rgb, _WidthColor.rgb, band) * 1.5;
  }
  o_Color = color;
}
#endif
