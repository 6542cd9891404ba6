// Hidden/Blit: copies _MainTex as it is. The renderer's copies (a blit without a
// material, a camera's image handed on) draw through it.
#pragma ztest always zwrite off cull off

#include "Include/FullScreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif
