namespace ember {}
