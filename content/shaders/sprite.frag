// Plain sprite: texture x tint x material colour. Textures hold premultiplied alpha.
precision mediump float;

uniform sampler2D _MainTex;

varying vec2 vUv;
varying vec4 vColor;  // tint x material colour, premultiplied

void main() {
    gl_FragColor = texture2D(_MainTex, vUv) * vColor;
}
