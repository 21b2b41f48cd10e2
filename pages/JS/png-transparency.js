/*
 * Translucent PNG pictures show correctly in this engine without help, so the old
 * transparency fix has nothing left to do; pages that still load it get a harmless no-op.
 */
function fixPng(img) {
    return img;
}

function fixPngAll() {
    return document.images ? document.images.length : 0;
}
