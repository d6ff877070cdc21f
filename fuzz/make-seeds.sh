#!/usr/bin/env bash
# Makes the seed corpora under fuzz/corpus/<target>/ from small valid files: rasters written by
# GDAL (python3-gdal, through the system python), Intergraph rasters put together here, text files as the suite writes them,
# drawings and fences written by our own writers (fuzz_seed_writer of the normal build).
# Usage: fuzz/make-seeds.sh [build folder with fuzz/fuzz_seed_writer]   (default build/debug-asan)
# The seeds are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug-asan}
out=fuzz/corpus
rm -rf "$out"
mkdir -p "$out"/{geo,world,dan,taf,points,cit_header,geotiff,tiff_info,tiff_tags,mosaic,ingr,tiff_load,resolution,vqd,wsp,ini,text_file,seed}

# Text formats, CR LF as the suite writes them and LF as other programs do.
printf '100.000 200.000\r\n300.000 500.000\r\n' >"$out/geo/two_corners.geo"
printf 'ark 12\nPUWG 1992\nopis\ninne\n100 200\n100 500\n300 500\n300 200\n' >"$out/geo/header_four_corners.geo"
printf '100,5 200\n300,5 500,25\n' >"$out/geo/comma.geo"
printf '0.05\r\n0\r\n0\r\n-0.05\r\n100.025\r\n224.975\r\n' >"$out/world/dot.tfw"
printf '0,05\n0,01\n0,02\n-0,05\n100,025\n224,975\n' >"$out/world/comma_rotated.jgw"
printf 'GODLO=N-34\r\nOPIS=\xa3\xf3\x64\x9f\r\nX1=10\r\nY1=20\r\nX2=30\r\nY2=60\r\nRZECZX1=5000\r\nRZECZY1=7000\r\nRZECZX2=5300\r\nRZECZY2=7200\r\nKOLOR=1\r\n' >"$out/dan/both_sets.dan"
printf '[RasterDrawingParams]\nColor=0\nOrientation=0\nXInsertionPoint=7000.5\nYInsertionPoint=5000\nXScale=500\nYScale=1000\nXResolution=100\nYResolution=254\nLength=500\nWidth=1000\nUnits=m\nComment=skan\nGeoMapping=\n' >"$out/taf/params.taf"
printf '1    100.000   200.000  5000.000  7000.000\r\nA2 110.5 210.25 5010 7010\r\n3\t120\t220\t5020\t7020\r\n' >"$out/points/three.txt"
printf '[T_FormVQrast]\r\nGeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3)\r\ncbSwap.Checked=true\r\nseDpi.Value=300\r\ncmbKind.ItemIndex=1\r\nedFolder.Text=/home/\\x142\r\nT_FormVQrast.Color=#ff0080\r\nLeft=12\r\n[other]\r\nx="a, b"\r\n' >"$out/ini/form.ini"
printf '\x20Zażółć gęślą jaźń\r\nline two\n\n' >"$out/text_file/utf8.txt"
printf '\x05\xa3\xf3\x64\x9f\r\nkrótka\nx\n' >"$out/text_file/cp1250.txt"
# Layer files of the layers library.
mkdir -p "$out/layer_file"
printf '999 1 1 1 1 1 1 1 1 \r\n5000 1 1 1 0 1 1 1 1 \r\n65534 1 1 1 1 1 1 1 1 \r\n' >"$out/layer_file/written.txt"
printf '5000;0;0,0 0 0 0 0 0\n900 0 0 0 0 0 0 0 0\r70536 -1 2 -7 1 0 5 1 1\n' >"$out/layer_file/separators.txt"
printf '5000 1 1 1\r\n5000 0 0 x 0 0 0 0 0\r\n\r\n' >"$out/layer_file/bad_lines.txt"
printf '5000 \xb9\xea 0\t1\n99999999999 1\n' >"$out/layer_file/cp1250_tabs.txt"
# The dictionary seed: pieces of the shipped seed (every column kind, NULLs, UTF-8) and hand-made
# edge files (escapes, CR LF, byte-order mark, Windows-1250, a kept-open last row).
shipped=platform/resbank/seed/slownik.seed
sed -n '1,7p;100,102p' "$shipped" >"$out/seed/layers.seed"
sed -n '383,392p;424,428p;684,688p' "$shipped" >"$out/seed/dictionaries.seed"
sed -n '690,692p;703,709p' "$shipped" >"$out/seed/settings.seed"
printf '\xef\xbb\xbf# x\r\n[ulma4.rsc_ustawienia]\r\nklucz\tWARTOSC\r\nA\ttab\\there\\nnew\\\\line\r\nB\t\r\n\r\n[ULMA4.RSC_STYLE_LINII]\r\nNAZWA\tID\r\nkropki\t-8' >"$out/seed/escapes_crlf.seed"
printf '[ULMA4.RSC_UZYTKI]\nSYMBOL\tNAZWA\n\xa3\t\xa3\xb9ka\n[ULMA4.OBSZAR]\nMSLINK\tDZIALKA_ID\n1\t12.5e3\n2\t\n' >"$out/seed/cp1250_real.seed"

/usr/bin/python3 - "$out" <<'PY'
import os, struct, sys
from osgeo import gdal
gdal.UseExceptions()
out = sys.argv[1]
mem = gdal.GetDriverByName('MEM')

def image(w, h, bands, dtype=gdal.GDT_Byte):
    ds = mem.Create('', w, h, bands, dtype)
    for b in range(bands):
        size = gdal.GetDataTypeSize(dtype) // 8
        ds.GetRasterBand(b + 1).WriteRaster(0, 0, w, h, bytes((x * 7 + y * 3 + b * 50) % 256
                                                               for y in range(h) for x in range(w) for _ in range(size)))
    return ds

def mono(w, h):
    ds = mem.Create('', w, h, 1, gdal.GDT_Byte)
    ds.GetRasterBand(1).WriteRaster(0, 0, w, h, bytes(1 if (x // 3 + y // 2) % 2 else 0 for y in range(h) for x in range(w)))
    return ds

def tiff(path, ds, options, geo=True):
    if geo:
        ds.SetGeoTransform([5000.0, 0.5, 0.0, 7000.0, 0.0, -0.5])
    gdal.GetDriverByName('GTiff').CreateCopy(path, ds, options=options)

tiffs = {
    'mono_g4.tif': (mono(40, 24), ['NBITS=1', 'COMPRESS=CCITTFAX4']),
    'mono_g3.tif': (mono(40, 24), ['NBITS=1', 'COMPRESS=CCITTFAX3']),
    'mono_raw.tif': (mono(40, 24), ['NBITS=1']),
    'grey_lzw.tif': (image(16, 12, 1), ['COMPRESS=LZW']),
    'rgb_lzw_strips.tif': (image(48, 40, 3), ['COMPRESS=LZW', 'PHOTOMETRIC=RGB', 'BLOCKYSIZE=8']),
    'rgb_packbits.tif': (image(16, 12, 3), ['COMPRESS=PACKBITS', 'PHOTOMETRIC=RGB']),
    'rgb_tiled.tif': (image(32, 32, 3), ['TILED=YES', 'BLOCKXSIZE=16', 'BLOCKYSIZE=16']),
    'rgb_lzw_predictor.tif': (image(48, 40, 3), ['COMPRESS=LZW', 'PREDICTOR=2', 'PHOTOMETRIC=RGB', 'BLOCKYSIZE=8']),
    'rgb_lzw_tiled_predictor.tif': (image(40, 40, 3), ['COMPRESS=LZW', 'PREDICTOR=2', 'TILED=YES', 'BLOCKXSIZE=16',
                                                       'BLOCKYSIZE=16']),
    'grey16_lzw_predictor.tif': (image(24, 16, 1, gdal.GDT_UInt16), ['COMPRESS=LZW', 'PREDICTOR=2']),
    'rgba_separate.tif': (image(8, 8, 4), ['INTERLEAVE=BAND', 'ALPHA=YES']),
    'grey16.tif': (image(8, 8, 1, gdal.GDT_UInt16), []),
    'ycbcr_jpeg.tif': (image(16, 16, 3), ['COMPRESS=JPEG', 'PHOTOMETRIC=YCBCR']),
}
for name, (ds, opts) in tiffs.items():
    for target in ('tiff_load', 'tiff_info', 'tiff_tags', 'mosaic', 'geotiff'):
        if target == 'geotiff' and name not in ('mono_g4.tif', 'rgb_tiled.tif', 'grey_lzw.tif'):
            continue
        if target == 'mosaic' and name not in ('mono_g4.tif', 'rgb_tiled.tif', 'rgb_packbits.tif'):
            continue
        tiff(os.path.join(out, target, name), ds, opts)

# A palette image and a tie-point GeoTIFF.
pal = image(8, 8, 1)
ct = gdal.ColorTable()
for i in range(256):
    ct.SetColorEntry(i, (i, 255 - i, i // 2, 255))
pal.GetRasterBand(1).SetRasterColorTable(ct)
tiff(os.path.join(out, 'tiff_load', 'palette.tif'), pal, [])
gcp = mono(40, 24)
gcps = [gdal.GCP(5000, 7000, 0, 0, 0), gdal.GCP(5020, 7000, 0, 40, 0), gdal.GCP(5000, 6988, 0, 0, 24)]
gcp.SetGCPs(gcps, '')
tiff(os.path.join(out, 'geotiff', 'tie_points.tif'), gcp, ['NBITS=1'], geo=False)

# Image headers with a resolution.
def with_dpi(driver, path, ds, opts=[]):
    ds.SetMetadataItem('TIFFTAG_XRESOLUTION', '300')
    ds.SetMetadataItem('TIFFTAG_YRESOLUTION', '300')
    ds.SetMetadataItem('TIFFTAG_RESOLUTIONUNIT', '2')
    gdal.GetDriverByName(driver).CreateCopy(path, ds, options=opts)
    for aux in (path + '.aux.xml',):
        if os.path.exists(aux):
            os.remove(aux)
    with open(path, 'rb') as f:
        data = f.read()
    prefix = {'PNG': b'\0', 'JPEG': b'\1', 'BMP': b'\2'}[driver]
    with open(path, 'wb') as f:
        f.write(prefix + data)
with_dpi('PNG', os.path.join(out, 'resolution', 'dpi.png'), image(4, 4, 3))
with_dpi('JPEG', os.path.join(out, 'resolution', 'dpi.jpg'), image(8, 8, 1))
with_dpi('BMP', os.path.join(out, 'resolution', 'dpi.bmp'), image(4, 4, 3))

# Intergraph rasters: one 512-byte header block, then the data.
def ingr(data_type, w, h, data, matrix=None):
    head = bytearray(512)
    head[0], head[1] = 0x08, 0x09
    struct.pack_into('<H', head, 2, 254)
    struct.pack_into('<H', head, 4, data_type)
    m = matrix or [0.5, 0, 0, 5000 * 1000.0, 0, -0.5, 0, 7000 * 1000.0, 0, 0, 1, 0, 0, 0, 0, 1]
    struct.pack_into('<16d', head, 56, *m)
    struct.pack_into('<II', head, 184, w, h)
    return bytes(head) + data

def g4_strip(w, h):
    path = '/vsimem/g4.tif'
    gdal.GetDriverByName('GTiff').CreateCopy(path, mono(w, h), options=['NBITS=1', 'COMPRESS=CCITTFAX4', 'BLOCKYSIZE=%d' % h])
    ds = gdal.Open(path)
    band = ds.GetRasterBand(1)
    off = int(band.GetMetadataItem('BLOCK_OFFSET_0_0', 'TIFF'))
    size = int(band.GetMetadataItem('BLOCK_SIZE_0_0', 'TIFF'))
    ds = None
    f = gdal.VSIFOpenL(path, 'rb')
    gdal.VSIFSeekL(f, off, 0)
    data = gdal.VSIFReadL(1, size, f)
    gdal.VSIFCloseL(f)
    gdal.Unlink(path)
    return data

w, h = 40, 24
raster = {
    'packed.cit': ingr(1, w, h, bytes(((x * 13 + y) % 256) for y in range(h) for x in range((w + 7) // 8))),
    'grey.cot': ingr(2, 16, 8, bytes(range(128))),
    'rgb.rgb': ingr(28, 8, 4, bytes((i * 5) % 256 for i in range(96))),
    'g4.cit': ingr(24, w, h, g4_strip(w, h)),
}
for name, data in raster.items():
    for target in ('ingr', 'cit_header'):
        with open(os.path.join(out, target, name), 'wb') as f:
            f.write(data)
PY

# A GeoTIFF whose directories lie past the first 16 KiB, with a description longer than that: the
# header reader's window is refilled further on and a value is read past it.
/usr/bin/python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]
W, H, ROWS = 128, 160, 4
strips = H // ROWS

def page(at, pixels, extra):
    """Bytes of one page placed at offset `at`: pixels, out-of-line values, then its directory.
    Returns (bytes, offset of the directory, position of its next-directory field)."""
    body = bytearray(pixels)
    def place(data):
        nonlocal body
        if len(body) % 2:
            body += b'\0'
        pos = at + len(body)
        body += data
        return pos
    offsets = [at + i * W * ROWS for i in range(strips)]
    entries = [(256, 4, 1, W), (257, 4, 1, H), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, strips, place(struct.pack('<%dI' % strips, *offsets))),
               (277, 3, 1, 1), (278, 4, 1, ROWS),
               (279, 4, strips, place(struct.pack('<%dI' % strips, *[W * ROWS] * strips)))]
    for tag, kind, count, data in extra:
        entries.append((tag, kind, count, place(data)))
    entries.sort()
    if len(body) % 2:
        body += b'\0'
    ifd = at + len(body)
    body += struct.pack('<H', len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            body += struct.pack('<HHIHH', tag, kind, count, value, 0)
        else:
            body += struct.pack('<HHII', tag, kind, count, value)
    next_at = at + len(body)
    body += struct.pack('<I', 0)
    return body, ifd, next_at

pixels = bytes((x * 7 + y * 3) % 256 for y in range(H) for x in range(W))
description = b'd' * 17000 + b'\0'
geo = [(270, 2, len(description), description),
       (33550, 12, 3, struct.pack('<3d', 0.5, 0.5, 0.0)),
       (33922, 12, 6, struct.pack('<6d', 0, 0, 0, 5000.0, 7000.0, 0))]
first, ifd0, next0 = page(8, pixels, geo)
second, ifd1, _ = page(8 + len(first), pixels[::-1], [])
data = bytearray(b'II*\0' + struct.pack('<I', ifd0)) + first + second
data[next0:next0 + 4] = struct.pack('<I', ifd1)
for target in ('tiff_load', 'tiff_info', 'geotiff_info'):
    with open(os.path.join(out, target, 'far_directories.tif'), 'wb') as f:
        f.write(data)
PY

"$build/fuzz/fuzz_seed_writer" "$out"
du -sh "$out"
