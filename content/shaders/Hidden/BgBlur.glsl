// Hidden/BgBlur: the background blur behind pop-up windows, a nine-tap Gaussian: pass 0
// across, pass 1 down, the taps _BlurSize texels apart.
#pragma ztest always zwrite off cull off
#include "Include/FullScreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
void main() {
#if PASS == 0
  vec2 step = vec2(_MainTex_TexelSize.x, 0.0) * _BlurSize;
#else
  vec2 step = vec2(0.0, _MainTex_TexelSize.y) * _BlurSize;
#endif
  const float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
  vec4 c = texture(_MainTex, v_UV) * w[0];
  for (int i = 1; i < 5; ++i) {
    c += texture(_MainTex, v_UV + step * float(i)) * w[i];
    c += texture(_MainTex, v_UV - step * float(i)) * w[i];
  }
  o_Color = c;
}
#endif
