"""One module per picture or family of pictures; each paint function takes the catalogue
entry (id, name, size, depth) and returns the picture as straight-alpha RGBA rows, top first."""
