// The page's sound (--js-library of emberpath-page): one AudioContext, the game's clips decoded into
// AudioBuffers, and a slot per voice with its source and gain nodes. WebAudioOutput (web_audio.cpp)
// starts, changes and stops voices; nothing here runs per frame, and nothing is allocated but on a
// voice's start, a clip's decoding and the test's state.
//
// Browsers let a page make sound only after the player has touched it: the context is made (or
// resumed) on the first tap or key, and the voices started before then, the menu's music, start
// with it. A hidden page is suspended, and resumed when it shows again.

mergeInto(LibraryManager.library, {
  $EmberAudio__deps: ['$FS'],
  $EmberAudio: {
    context: null,
    clips: [],  // {name, path, buffer, state: "waiting" | "decoding" | "ready" | "failed", starts}
    slots: [],  // voices, reused: see newSlot
    free: [],   // indices of slots no one holds

    // Loops (the music) fade in and out over this long, so that one theme fades into the next; a
    // cut sound fades within a few milliseconds, which is not heard as a click.
    loopFade: 1.2,
    cutFade: 0.006,
    // A volume change glides over this long, again so that it does not click.
    changeGlide: 0.02,

    newSlot: function(index) {
      const slot = {index: index, clip: -1, loop: false, target: 0, rate: 1, held: false, pending: false,
                    requestedAt: 0, source: null, gain: null, onEnded: null};
      slot.onEnded = function(event) {
        if (slot.source !== event.target) return;
        slot.source.disconnect();
        slot.source = null;
        EmberAudio.releaseIfDone(slot);
      };
      return slot;
    },

    releaseIfDone: function(slot) {
      if (!slot.held && !slot.source && slot.clip >= 0) {
        slot.clip = -1;
        slot.pending = false;
        EmberAudio.free.push(slot.index);
      }
    },

    // Only within a gesture, where the browser allows sound: made once, resumed after a suspension.
    wake: function() {
      const audio = EmberAudio;
      if (document.hidden) return;
      if (navigator.userActivation && !navigator.userActivation.isActive) return;
      if (!audio.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio.context = new Context();
        audio.context.onstatechange = audio.onStateChange;
        audio.decodeAll();
      }
      if (audio.context.state !== 'running') audio.context.resume().catch(function() {});
    },

    onStateChange: function() {
      if (EmberAudio.context.state === 'running') EmberAudio.startPending(-1);
    },

    onVisibility: function() {
      const context = EmberAudio.context;
      if (!context) return;
      if (document.hidden) {
        if (context.state === 'running') context.suspend().catch(function() {});
      } else if (context.state === 'suspended') {
        context.resume().catch(function() {});
      }
    },

    decodeAll: function() {
      for (let i = 0; i < EmberAudio.clips.length; ++i) EmberAudio.decode(i);
    },

    decode: function(id) {
      const clip = EmberAudio.clips[id];
      if (clip.state !== 'waiting') return;
      clip.state = 'decoding';
      let bytes;
      try {
        bytes = FS.readFile(clip.path);  // a copy: decodeAudioData takes its buffer away
      } catch (error) {
        EmberAudio.fail(id, 'cannot be read (' + error + ')');
        return;
      }
      EmberAudio.context.decodeAudioData(bytes.buffer).then(function(buffer) {
        clip.buffer = buffer;
        clip.state = 'ready';
        if (EmberAudio.context.state === 'running') EmberAudio.startPending(id);
      }, function(error) {
        EmberAudio.fail(id, 'cannot be decoded (' + (error && error.message || error) + ')');
      });
    },

    // Said once, in the game's log; its voices stay silent.
    fail: function(id, why) {
      const clip = EmberAudio.clips[id];
      clip.state = 'failed';
      for (let i = 0; i < EmberAudio.slots.length; ++i) {
        const slot = EmberAudio.slots[i];
        if (slot.clip === id) slot.pending = false;
      }
      ccall('emberpath_audio_failed', null, ['number', 'string'], [id, why]);
    },

    // The voices waiting for the context or for their clip (-1: any clip). A loop starts from its
    // beginning; a sound as far into its clip as it would be by now, if it is not over.
    startPending: function(id) {
      const now = performance.now();
      for (let i = 0; i < EmberAudio.slots.length; ++i) {
        const slot = EmberAudio.slots[i];
        if (!slot.pending || (id >= 0 && slot.clip !== id)) continue;
        const clip = EmberAudio.clips[slot.clip];
        if (clip.state !== 'ready') continue;
        slot.pending = false;
        const offset = slot.loop ? 0 : (now - slot.requestedAt) / 1000 * slot.rate;
        if (offset < clip.buffer.duration) EmberAudio.play(slot, offset);
      }
    },

    play: function(slot, offset) {
      const context = EmberAudio.context;
      const clip = EmberAudio.clips[slot.clip];
      if (!slot.gain) {
        slot.gain = context.createGain();
        slot.gain.connect(context.destination);
      }
      const source = context.createBufferSource();
      source.buffer = clip.buffer;
      source.loop = slot.loop;
      source.playbackRate.value = slot.rate;
      source.onended = slot.onEnded;
      source.connect(slot.gain);
      const now = context.currentTime;
      const gain = slot.gain.gain;
      gain.cancelScheduledValues(now);
      if (slot.loop) {
        gain.setValueAtTime(0, now);
        gain.linearRampToValueAtTime(slot.target, now + EmberAudio.loopFade);
      } else {
        gain.setValueAtTime(slot.target, now);
      }
      source.start(now, offset);
      slot.source = source;
      clip.starts += 1;
    },

    // From the current level to another over seconds, whatever was scheduled before.
    glide: function(slot, level, seconds) {
      const now = EmberAudio.context.currentTime;
      const gain = slot.gain.gain;
      const current = gain.value;
      gain.cancelScheduledValues(now);
      gain.setValueAtTime(current, now);
      gain.linearRampToValueAtTime(level, now + seconds);
    },
  },

  emberpath_audio_init__deps: ['$EmberAudio'],
  emberpath_audio_init: function() {
    const wake = EmberAudio.wake;
    // Chrome counts a touch as a gesture only when it ends: both ends are listened to.
    for (const type of ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'keydown', 'click'])
      window.addEventListener(type, wake, {capture: true, passive: true});
    document.addEventListener('visibilitychange', EmberAudio.onVisibility);
    // What the browser tests read (docs/web.md): the context's state, the voices held or sounding,
    // and how many times each clip was heard starting.
    if (window.emberpath) {
      window.emberpath.audio = function() {
        const audio = EmberAudio;
        const voices = [];
        for (let i = 0; i < audio.slots.length; ++i) {
          const slot = audio.slots[i];
          if (slot.clip < 0) continue;
          voices.push({clip: audio.clips[slot.clip].name, loop: slot.loop, gain: slot.target,
                       level: slot.source ? slot.gain.gain.value : 0, playing: !!slot.source,
                       held: slot.held});
        }
        const started = {};
        const failed = [];
        for (let i = 0; i < audio.clips.length; ++i) {
          if (audio.clips[i].starts) started[audio.clips[i].name] = audio.clips[i].starts;
          if (audio.clips[i].state === 'failed') failed.push(audio.clips[i].name);
        }
        return {state: audio.context ? audio.context.state : 'none', voices: voices, started: started,
                failed: failed};
      };
    }
  },

  emberpath_audio_add_clip__deps: ['$EmberAudio'],
  emberpath_audio_add_clip: function(name, path) {
    EmberAudio.clips.push({name: UTF8ToString(name), path: UTF8ToString(path), buffer: null, state: 'waiting',
                           starts: 0});
    const id = EmberAudio.clips.length - 1;
    if (EmberAudio.context) EmberAudio.decode(id);
    return id;
  },

  emberpath_audio_start__deps: ['$EmberAudio'],
  emberpath_audio_start: function(clip, loop, gain, rate) {
    const audio = EmberAudio;
    if (audio.clips[clip].state === 'failed') return -1;
    let slot;
    if (audio.free.length > 0) {
      slot = audio.slots[audio.free.pop()];
    } else {
      slot = audio.newSlot(audio.slots.length);
      audio.slots.push(slot);
    }
    slot.clip = clip;
    slot.loop = !!loop;
    slot.target = gain;
    slot.rate = rate;
    slot.held = true;
    if (audio.context && audio.context.state === 'running' && audio.clips[clip].state === 'ready') {
      slot.pending = false;
      audio.play(slot, 0);
    } else {
      slot.pending = true;
      slot.requestedAt = performance.now();
    }
    return slot.index;
  },

  emberpath_audio_set_gain__deps: ['$EmberAudio'],
  emberpath_audio_set_gain: function(voice, gain) {
    const slot = EmberAudio.slots[voice];
    slot.target = gain;
    if (slot.source) EmberAudio.glide(slot, gain, EmberAudio.changeGlide);
  },

  // cut: faded out now; otherwise the clip plays to its end.
  emberpath_audio_stop__deps: ['$EmberAudio'],
  emberpath_audio_stop: function(voice, cut) {
    const audio = EmberAudio;
    const slot = audio.slots[voice];
    slot.held = false;
    slot.pending = false;
    if (slot.source && cut) {
      const fade = slot.loop ? audio.loopFade : audio.cutFade;
      audio.glide(slot, 0, fade);
      slot.source.stop(audio.context.currentTime + fade + 0.01);
    }
    audio.releaseIfDone(slot);
  },
});
