#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into tests/fuzz/corpus/<target>/.

Deterministic: running it again gives the same files. Each target gets valid inputs (so the
fuzzer starts from the interesting paths) and malformed variants of them.
"""
import base64
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def state_block(xml_text, length=None):
    body = xml_text.encode("utf-8")
    n = len(body) if length is None else length
    return b"VC2!" + struct.pack("<I", n) + body + b"\0"


def channel(index, samples):
    data = base64.b64encode(struct.pack("<%df" % len(samples), *samples)).decode()
    return '<Channel Index="%d" Data="%s"/>' % (index, data)


def audio_buffer(channels, num_samples=None):
    n = len(channels[0]) if num_samples is None and channels else (num_samples or 0)
    kids = "".join(channel(i, s) for i, s in reversed(list(enumerate(channels))))
    return '<AudioBufferData NumSamples="%d">%s</AudioBufferData>' % (n, kids)


def knobs(tag, values):
    kids = "".join('<Knob Index="%d" Value="%s"/>' % (i, v) for i, v in sorted(values.items(), reverse=True))
    return "<%s>%s</%s>" % (tag, kids, tag)


def chain(root="Preset", amp="901", channel_no="0", cab="810", pedal="1002", knob="0.50",
          ir=None, extra=""):
    parts = ['<%s Version="1">' % root, '<ReverbMix Value="%s"/>' % knob, '<ReverbBypass Value="0"/>',
             knobs("DelayKnobValues", {0: knob, 1: knob, 2: knob}), '<DelayBypass Value="0"/>',
             knobs("PedalKnobValues", {0: knob, 1: knob, 2: knob}), '<PedalBypass Value="0"/>',
             '<PedalEffectID Value="%s"/>' % pedal, '<MIDIReceivingChannel Value="-1"/>']
    if ir is not None:
        parts += [knobs("IRLoaderKnobValues", {0: "0.00", 1: "20000.00", 2: "20.00"}),
                  '<IRLoader SampleRate="44100.00" BitWidth="24" FileName="room &amp; &quot;hall&quot;.wav">%s</IRLoader>' % ir]
    parts += ['<CabBypass Value="0"/>', '<AmpBypass Value="0"/>',
              knobs("CabKnobValues", {0: "0.00", 1: "20000.00", 2: "20.00"}),
              knobs("AmpKnobValues", {i: knob for i in range(6)}),
              '<CabEffectID Value="%s"/>' % cab, '<AmpChannel Value="%s"/>' % channel_no,
              '<AmpEffectID Value="%s"/>' % amp]
    if root == "PluginState":
        parts += ['<CurrentPresetIndex Value="3"/>', '<NoiseGateReduction Value="0.50000000000000000000"/>',
                  '<NoiseaGateOn Value="1"/>', '<OutputGain Value="0.00"/>', '<InputGain Value="0.00"/>',
                  '<PresetEdited Value="0"/>']
    parts.append(extra)
    parts.append("</%s>" % root)
    return "".join(parts)


def wav(samples, channels=1, rate=44100, bits=16, fmt_tag=1, data_size=None):
    if bits == 16:
        frames = b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples)
    elif bits == 24:
        frames = b"".join(struct.pack("<i", int(max(-1, min(1, s)) * 8388607))[:3] for s in samples)
    else:
        frames = b"".join(struct.pack("<f", s) for s in samples)
    block_align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block_align, block_align, bits)
    size = len(frames) if data_size is None else data_size
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", size) + frames
    return b"RIFF" + struct.pack("<I", len(body)) + body


def aiff(samples, rate=44100):
    frames = b"".join(struct.pack(">h", int(s * 32767)) for s in samples)
    # 80-bit extended sample rate
    exponent = 16383 + rate.bit_length() - 1
    mantissa = rate << (64 - rate.bit_length())
    ext = struct.pack(">HQ", exponent, mantissa)
    comm = struct.pack(">hIh", 1, len(samples), 16) + ext
    ssnd = struct.pack(">II", 0, 0) + frames
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)

    ir = audio_buffer([[1.0, 0.5, 0.25, 0.0], [0.9, -0.4, 0.1, 0.0]])

    # Host state chunks.
    write("state", "plugin-state", state_block(chain("PluginState")))
    write("state", "preset-amp905", state_block(chain(amp="905", pedal="3")))
    write("state", "user-ir", state_block(chain("PluginState", cab="-1", ir=ir)))
    write("state", "multichannel", state_block(chain(amp="922", channel_no="2", pedal="29")))
    write("state", "odd-values", state_block(chain(amp="-7", channel_no="99", cab="12345", pedal="-1", knob="nan")))
    write("state", "huge-values", state_block(chain(amp="2147483647", knob="1e39", cab="-1",
                                                    ir=audio_buffer([[float("inf"), float("nan")]]))))
    write("state", "empty", b"")
    write("state", "header-only", b"VC2!\0\0\0\0")
    write("state", "length-zero", state_block("<Preset/>", length=0))
    write("state", "length-top-bit", state_block("<Preset/>", length=0x80000010))
    write("state", "length-past-end", state_block(chain(), length=0x7FFFFFF0))
    write("state", "truncated", state_block(chain("PluginState"))[:100])
    write("state", "not-xml", state_block("this is not a document <<<"))
    write("state", "wrong-magic", b"XXXX" + state_block(chain())[4:])

    # Preset texts.
    write("preset", "default", chain())
    write("preset", "amp923", chain(amp="923", cab="803", pedal="3", knob="0.87"))
    write("preset", "user-ir", chain(cab="-1", ir=ir))
    write("preset", "empty-preset", "<Preset/>")
    write("preset", "negative-knobs", chain(knob="-1000000.00"))
    write("preset", "bad-ir", chain(cab="-1", ir='<AudioBufferData NumSamples="64"><Channel Index="0" Data="!!!"/></AudioBufferData>'))
    write("preset", "duplicate-knobs", '<Preset Version="1"><AmpKnobValues><Knob Index="0" Value="0.1"/>'
          '<Knob Index="0" Value="0.9"/><Knob Value="0.3"/><Knob Index="-5" Value="1"/><Knob Index="99999" Value="1"/>'
          '</AmpKnobValues><AmpEffectID Value="919"/><AmpChannel Value="1"/></Preset>')
    write("preset", "unclosed", '<Preset Version="1"><ReverbMix Value="0.20"/><AmpEffectID Value="905"')

    # Buffer elements.
    write("audiobuffer", "stereo-one-sample", audio_buffer([[1.0], [0.0]]))
    write("audiobuffer", "mono-four", audio_buffer([[0.5, -0.5, 0.25, -0.25]]))
    write("audiobuffer", "no-channels", '<AudioBufferData NumSamples="16"/>')
    write("audiobuffer", "lower-case", audio_buffer([[1.0, 2.0]]).replace("AudioBufferData", "audiobufferdata"))
    write("audiobuffer", "short-data", audio_buffer([[1.0, 2.0]], num_samples=1000))
    write("audiobuffer", "index-outside", '<AudioBufferData NumSamples="2">%s%s</AudioBufferData>'
          % (channel(5, [1.0, 2.0]), channel(-1, [3.0, 4.0])))
    write("audiobuffer", "negative-count", audio_buffer([[1.0]], num_samples=-4))
    write("audiobuffer", "bad-base64", '<AudioBufferData NumSamples="2"><Channel Index="0" Data="AAA*AAAA"/></AudioBufferData>')
    write("audiobuffer", "no-data", '<AudioBufferData NumSamples="3"><Channel Index="0"/><Channel/></AudioBufferData>')
    write("audiobuffer", "non-finite", audio_buffer([[float("nan"), float("inf"), -float("inf"), 1e-45]]))
    write("audiobuffer", "wrong-tag", '<Buffer NumSamples="1">%s</Buffer>' % channel(0, [1.0]))

    # Impulse-response files.
    write("irfile", "mono16.wav", wav([1.0, 0.5, 0.25, 0.0]))
    write("irfile", "stereo24.wav", wav([1.0, 0.9, 0.5, -0.4, 0.25, 0.1], channels=2, bits=24, rate=48000))
    write("irfile", "float32.wav", wav([1.0, float("nan"), float("inf"), 0.0], bits=32, fmt_tag=3, rate=96000))
    write("irfile", "empty-data.wav", wav([]))
    write("irfile", "rate-zero.wav", wav([1.0, 0.5], rate=0))
    write("irfile", "rate-one.wav", wav([1.0, 0.5], rate=1))
    write("irfile", "eight-channels.wav", wav([0.5] * 16, channels=8))
    write("irfile", "data-size-lies.wav", wav([1.0, 0.5], data_size=0x7FFFFFF0))
    write("irfile", "truncated.wav", wav([1.0, 0.5, 0.25])[:30])
    write("irfile", "mono.aiff", aiff([1.0, 0.5, 0.25, 0.0]))
    write("irfile", "garbage", b"not audio at all")


if __name__ == "__main__":
    main()
