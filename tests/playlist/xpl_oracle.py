#!/usr/bin/env python3
"""What a conforming XML parser reads from a playlist, for the playlist tests to compare with.

Usage: xpl_oracle.py PLAYLIST EVOBASE...
Prints a JSON array, one object per EVOBASE: every title (name, duration, the EVO files its primary
clips play), the index of the first title whose clip plays EVOBASE (null if none), and that title's
track captions and chapters.
"""
import json
import sys
import xml.etree.ElementTree as ET


def local(tag):
    return tag.rsplit('}', 1)[-1] if isinstance(tag, str) else ''


def attr(element, name):
    for key, value in element.attrib.items():
        if key.rsplit('}', 1)[-1] == name and '}' not in key:
            return value
    return None


def base_name(src):
    name = src.replace('\\', '/').rsplit('/', 1)[-1]
    return name.rsplit('.', 1)[0] if '.' in name else name


def reading(root, evo_base):
    tables = {'VideoAttributeItem': {}, 'AudioAttributeItem': {}, 'SubpictureAttributeItem': {}}
    for element in root.iter():
        kind = local(element.tag)
        if kind in tables:
            codec = attr(element, 'codec') or ''
            channels = attr(element, 'channels')
            if kind == 'AudioAttributeItem' and channels:
                codec += '.' + channels + 'ch'
            tables[kind][int(attr(element, 'index'))] = codec
    titles, chosen = [], None
    for title in (e for e in root.iter() if local(e.tag) == 'Title'):
        files = []
        for element in title.iter():
            src = attr(element, 'src')
            # Only a title's primary clips are its EVO files.
            if src is not None and local(element.tag) == 'PrimaryAudioVideoClip' and base_name(src) + '.EVO' not in files:
                files.append(base_name(src) + '.EVO')
            if src is not None and chosen is None and evo_base and base_name(src) == evo_base:
                chosen = len(titles)
        titles.append({'element': title, 'name': attr(title, 'displayName') or '',
                       'duration': attr(title, 'titleDuration') or '', 'files': files})
    tracks, chapters = [], []
    if chosen is not None:
        kinds = {'Video': ('track', 'VideoAttributeItem', 1, False),
                 'Audio': ('streamNumber', 'AudioAttributeItem', 2, True),
                 'Subtitle': ('streamNumber', 'SubpictureAttributeItem', 2, True)}
        named = set()
        for element in titles[chosen]['element'].iter():
            kind = local(element.tag)
            if kind in kinds:
                number_attr, table, digits, described = kinds[kind]
                number = int(attr(element, number_attr))
                if (kind, number) in named:
                    continue
                named.add((kind, number))
                caption = tables[table].get(int(attr(element, 'mediaAttr')), '') + '.stream.' + \
                    str(number - 1).zfill(digits)
                if described:
                    caption += '.' + (attr(element, 'description') or '')
                tracks.append(caption)
            if kind == 'Chapter':
                chapters.append([attr(element, 'displayName') or '', attr(element, 'titleTimeBegin') or ''])
    for title in titles:
        del title['element']
    return {'titles': titles, 'title': chosen, 'tracks': tracks, 'chapters': chapters}


root = ET.parse(sys.argv[1]).getroot()
json.dump([reading(root, base) for base in sys.argv[2:]], sys.stdout)
