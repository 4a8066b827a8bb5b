// SPDX-License-Identifier: MIT
// The speaker through Web Audio: a square wave per tone, started at the
// start of its wave, its level ramped over 2 ms on and off so that it
// never clicks; frequency changes keep the wave's phase.  Changes keep
// their spacing in time: audio time is the page's clock plus an offset
// taken at the first tone.  A tone above what the output can carry (half
// its sample rate: the PC's speaker at its smallest divisors) is not heard
// on the PC either and is played as silence, which also keeps the
// browser from warning about the oscillator's range.
function pavolinSpeaker(say) {
  'use strict';
  var audio = null, voice = null, offset = null, muted = false;
  var kLevel = 8000 / 32768, kRamp = 0.002, kLead = 0.03;

  function enable() {
    if (audio !== null || muted) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      say('This browser plays no sound');
      audio = false;
      return;
    }
    audio = new Context();
    if (audio.resume) audio.resume();
    say('Sound on');
  }
  function audioTime(now) {
    var t = now / 1000 + (offset === null ? 0 : offset);
    if (offset === null || t < audio.currentTime + 0.005) {
      offset = audio.currentTime + kLead - now / 1000;
      t = now / 1000 + offset;
    }
    return t;
  }
  function off(t) {
    if (!voice) return;
    voice.gain.gain.setValueAtTime(kLevel, t);
    voice.gain.gain.linearRampToValueAtTime(0, t + kRamp);
    voice.osc.stop(t + kRamp + 0.001);
    voice = null;
  }
  function tone(on, hz) {
    if (!audio || audio.state !== 'running') return;
    var t = audioTime(performance.now());
    if (!on || !(hz > 0 && hz < audio.sampleRate / 2)) return off(t);
    if (voice) {
      voice.osc.frequency.setValueAtTime(hz, t);
      return;
    }
    var osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.setValueAtTime(hz, t);
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(kLevel, t + kRamp);
    osc.connect(gain);
    gain.connect(audio.destination);
    osc.start(t);
    voice = { osc: osc, gain: gain };
  }
  function mute() {
    muted = true;
    say('Sound is off');
  }
  function close() {
    if (audio) {
      off(audio.currentTime);
      audio.close();
    }
    audio = false;
  }
  return { enable: enable, tone: tone, mute: mute, close: close };
}
