"""Can a viewer read the captions? Two measures.

Time on screen: a loud frame (level above 35) draws a new caption, which
stays until the next loud frame. So each quiet stretch between two loud
frames, with the loud frame that starts it, is how long one caption stays:
(quiet frames + 1) / fps. Loud frames in a row each show their caption for
one frame only and are not stretches; the frames before the first loud frame
and after the last are not either (no caption begins or ends there).

Legibility: Tesseract (Debian's tesseract-ocr, the `tesseract` command) reads
the caption band, rows 0 to 29, of frames sampled every 2 s; a frame is read
when its text is like one of the poem's lines (difflib ratio of normalised
lowercase text at least READ_AT). The same reading of the clean strips that
the show embeds is the self-check: if Tesseract cannot read those, it is
broken, and unread frames say nothing about the captions.
"""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'art'))
from captions import POEM  # noqa: E402  the poem the strips spell, tools/art/captions.py

LOUD = 35
BAND_ROWS = 30
READ_AT = 0.7
UPSCALE = 4                  # the strips' letters are about 11 px tall; Tesseract wants 30 or more
SELF_CHECK_MIN = 0.9         # share of the clean strips that must be read
FAILED_MAX = 0.1             # share of frames the reader may fail on (counted unread) before it is broken
SAMPLES = range(10, 320, 2)  # show seconds of the frames read: 155 frames
STRIP_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'src', 'assets', 'art')


def caption_times(levels, fps):
    """Seconds each caption stays on screen: from a loud frame to the next,
    where quiet frames come between."""
    loud = np.flatnonzero(np.asarray(levels) > LOUD)
    gaps = np.diff(loud)
    return gaps[gaps > 1] / fps


def time_figures(times):
    if len(times) == 0:
        return {'stretches': 0, 'median': 0.0, 'share_1s': 0.0, 'share_2s': 0.0}
    return {'stretches': len(times), 'median': float(np.median(times)),
            'share_1s': float(np.mean(times >= 1.0)), 'share_2s': float(np.mean(times >= 2.0))}


def normalise(text):
    return ' '.join(re.sub(r'[^a-z ]+', ' ', text.lower()).split())


LINES = [normalise(line) for line in POEM]


def similarity(text):
    """The best difflib ratio of the text to any of the poem's lines, and that line's index."""
    t = normalise(text)
    scores = [difflib.SequenceMatcher(None, t, line).ratio() for line in LINES]
    best = int(np.argmax(scores))
    return scores[best], best


def band_grey(frame):
    """The caption band of a 0x00RRGGBB frame as grey 0..255 (Rec. 709 weights)."""
    band = frame[:BAND_ROWS]
    r, g, b = (band >> 16) & 0xFF, (band >> 8) & 0xFF, band & 0xFF
    return (0.2126 * r + 0.7152 * g + 0.0722 * b).astype(np.uint8)


def ocr_image(grey):
    """Dark text on a light ground, scaled up, with a margin: Tesseract's
    taste. The show's text is light on a dark ground, the strips the other
    way round; the ground is the band's commonest tone, its median."""
    from PIL import Image
    if np.median(grey) < 128:
        grey = 255 - grey
    img = Image.fromarray(np.ascontiguousarray(grey), 'L')
    img = img.resize((img.width * UPSCALE, img.height * UPSCALE), Image.LANCZOS)
    margin = 10 * UPSCALE
    out = Image.new('L', (img.width + 2 * margin, img.height + 2 * margin), int(np.median(np.asarray(img))))
    out.paste(img, (margin, margin))
    return out


def tesseract_path(command='tesseract'):
    return shutil.which(command)


def _run(command, greys, tmp):
    """One Tesseract run over the bands: (texts, error)."""
    names = []
    for i, g in enumerate(greys):
        names.append(os.path.join(tmp, f'band{i:04d}.png'))
        ocr_image(g).save(names[-1])
    listing = os.path.join(tmp, 'list.txt')
    with open(listing, 'w') as f:
        f.write('\n'.join(names) + '\n')
    out = os.path.join(tmp, 'out')
    if os.path.exists(out + '.txt'):
        os.remove(out + '.txt')
    # psm 7: the band is a single line of text. One thread: the machine is shared.
    env = dict(os.environ, OMP_THREAD_LIMIT='1')
    proc = subprocess.run([command, listing, out, '--psm', '7', '-l', 'eng'], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        with open(out + '.txt') as f:
            text = f.read()
    except OSError:
        text = ''
    pages = text.split('\f')
    if proc.returncode != 0 or len(pages) < len(greys):
        # Fewer pages than bands: the reader did not run as asked.
        last = proc.stderr.strip().splitlines()[-1:] or ['']
        return None, f'{os.path.basename(command)} exited {proc.returncode} ({last[0][:120]})'
    return [p.strip() for p in pages[:len(greys)]], None


def read_lines(greys, command='tesseract', one_by_one=False):
    """Tesseract's text of each grey band, in one run (a page each); with
    one_by_one, after a failed run, each band alone, so that one band that
    makes the reader fail costs that band only. Returns (texts, failed band
    indices, error of the whole run or None)."""
    with tempfile.TemporaryDirectory() as tmp:
        texts, error = _run(command, greys, tmp)
        if texts is not None:
            return texts, [], None
        if not one_by_one:
            return [''] * len(greys), list(range(len(greys))), error
        texts, failed = [], []
        for i, g in enumerate(greys):
            t, e = _run(command, [g], tmp)
            texts.append(t[0] if t else '')
            if t is None:
                failed.append(i)
        return texts, failed, error


def clean_strips(directory=STRIP_DIR):
    """The committed text strips, in the poem's order (the 38th is a mark, no text)."""
    from PIL import Image
    return [np.asarray(Image.open(os.path.join(directory, f'strip{k:02d}.pcx')).convert('L'))
            for k in range(len(POEM))]


def self_check(command='tesseract', directory=STRIP_DIR):
    """How many of the clean strips Tesseract reads as their own line."""
    texts, failed, error = read_lines(clean_strips(directory), command)
    read = 0
    for k, text in enumerate(texts):
        score, best = similarity(text)
        read += score >= READ_AT and best == k
    return read, len(texts), error


def legibility(frames, command='tesseract', directory=STRIP_DIR):
    """OCR figures of the caption bands of `frames`, or why there are none.
    Returns a dict: status 'ok', 'skipped' or 'broken', with the figures."""
    if tesseract_path(command) is None:
        return {'status': 'skipped', 'why': f'{command} not found (Debian package tesseract-ocr)'}
    ok, total, error = self_check(command, directory)
    result = {'self_read': ok, 'self_total': total}
    if error or ok < SELF_CHECK_MIN * total:
        result.update(status='broken', why=f'the self-check read {ok} of {total} clean strips'
                      + (f' ({error})' if error else ''))
        return result
    texts, failed, error = read_lines([band_grey(f) for f in frames], command, one_by_one=True)
    if len(failed) > FAILED_MAX * len(frames):
        result.update(status='broken', why=f'the reader failed on {len(failed)} of {len(frames)} frames ({error})')
        return result
    result.update(failed=len(failed), failure=error)
    scores = [similarity(t)[0] for t in texts]
    result.update(status='ok', frames=len(scores), read=int(sum(s >= READ_AT for s in scores)),
                  share=float(np.mean([s >= READ_AT for s in scores])) if scores else 0.0,
                  median=float(np.median(scores)) if scores else 0.0, texts=texts, scores=scores)
    return result
