function init (x) {
  var a = x >>> 2; // note
  dmx.set ($b, -1.5e3, "str\"ing", 'open
}
/* never closed