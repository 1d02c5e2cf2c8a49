// Plain sprite: texture x tint x material colour. Textures hold premultiplied alpha.
precision mediump float;

uniform sampler2D _MainTex;
uniform vec4 _Color;  // premultiplied

varying vec2 vUv;
varying vec4 vColor;

void main() {
    gl_FragColor = texture2D(_MainTex, vUv) * vColor * _Color;
}
